/* A third integrative quality of the first section whose criterion's scale
   stops below what its tasks can give: the highest marks of its three tasks
   add up to 7, its scale ends at 5, so the criterion's statistics warn. The
   quality's own scale reaches 7. Runs after db/sample.sql. */

SET NAMES UTF8;

INSERT INTO d_quality (idq, section_id, title, order_position) VALUES (32501, 1, 'Овладевший средствами общения и способами взаимодействия со взрослыми и сверстниками', 300);

INSERT INTO d_crit (idc, quality_id, title, description, order_position, recom_bound, recom_direct) VALUES (32501, 32501, 'Вступает в контакт со сверстниками', 'Ребенок сам начинает общение и договаривается в игре', 100, 2, 0);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (32501, 32501, 'Предложите детям совместную игру. Вступает ли ребенок в игру?', 100, 1);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32501, 32501, 'Не вступает', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32502, 32501, 'Вступает по приглашению взрослого', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32503, 32501, 'Вступает сам', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (32502, 32501, 'Обращается ли ребенок к сверстнику с просьбой или предложением?', 200, 2);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32504, 32502, 'Не обращается', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32505, 32502, 'Обращается с помощью взрослого', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32506, 32502, 'Обращается сам', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (32503, 32501, 'Договаривается ли ребенок о распределении ролей в игре?', 300, 3);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32507, 32503, 'Не договаривается', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32508, 32503, 'Принимает роль, предложенную другими', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32509, 32503, 'Предлагает роли и договаривается', 2, 300);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (32510, 32503, 'Договаривается и помогает договориться другим', 3, 400);
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (32501, 32501, 1, 0, 1.99, 160, 'Низкий уровень: общение со сверстниками затруднено');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (32502, 32501, 1, 2, 3.99, 18560, 'Средний уровень: общение формируется');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (32503, 32501, 1, 4, 5, 25600, 'Высокий уровень: общение сформировано');

INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (32504, 32501, 0, 0, 2.99, 160, 'Качество не сформировано');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (32505, 32501, 0, 3, 5.99, 18560, 'Качество находится в стадии формирования');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (32506, 32501, 0, 6, 7, 25600, 'Качество сформировано');

COMMIT;
