/* A second section of the sample catalogue: one integrative quality with two
   criteria, their tasks with graded answers, and the scales of the quality
   and of both criteria. Runs after db/sample.sql. */

SET NAMES UTF8;

INSERT INTO d_section (ids, title, order_position) VALUES (30001, 'Физическое развитие', 200);

INSERT INTO d_quality (idq, section_id, title, order_position) VALUES (30001, 30001, 'Физически развитый, овладевший основными культурно-гигиеническими навыками', 100);

INSERT INTO d_crit (idc, quality_id, title, description, order_position, recom_bound, recom_direct) VALUES (30001, 30001, 'Владеет основными движениями', 'Ребенок уверенно ходит, бегает, прыгает и лазает', 100, 2, 0);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (30001, 30001, 'Предложите ребенку пройти по гимнастической скамейке. Сохраняет ли он равновесие?', 100, 1);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30001, 30001, 'Не проходит без поддержки', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30002, 30001, 'Проходит, держась за руку взрослого', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30003, 30001, 'Проходит самостоятельно', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (30002, 30001, 'Попросите ребенка прыгнуть в длину с места. Отталкивается ли он двумя ногами?', 200, 2);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30004, 30002, 'Не отталкивается двумя ногами', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30005, 30002, 'Отталкивается, но приземляется неустойчиво', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30006, 30002, 'Прыгает и приземляется уверенно', 2, 300);
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30001, 30001, 1, 0, 1, 160, 'Низкий уровень: движения требуют помощи взрослого');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30002, 30001, 1, 2, 3, 18560, 'Средний уровень: движения формируются');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30003, 30001, 1, 4, 4, 25600, 'Высокий уровень: движения освоены');

INSERT INTO d_crit (idc, quality_id, title, description, order_position, recom_bound, recom_direct) VALUES (30002, 30001, 'Соблюдает правила личной гигиены', 'Ребенок моет руки, пользуется платком и расческой', 200, 1, 0);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (30003, 30002, 'Понаблюдайте перед едой. Моет ли ребенок руки без напоминания?', 100, 3);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30007, 30003, 'Моет только по напоминанию', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30008, 30003, 'Иногда моет сам', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30009, 30003, 'Всегда моет сам', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (30004, 30002, 'Пользуется ли ребенок носовым платком?', 200, 4);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30010, 30004, 'Не пользуется', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30011, 30004, 'Пользуется по напоминанию', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (30012, 30004, 'Пользуется сам', 2, 300);
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30004, 30002, 1, 0, 1, 160, 'Низкий уровень: навык не сформирован');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30005, 30002, 1, 2, 3, 18560, 'Средний уровень: навык формируется');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30006, 30002, 1, 4, 4, 25600, 'Высокий уровень: навык сформирован');

INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30007, 30001, 0, 0, 0.9, 160, 'Качество не сформировано');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30008, 30001, 0, 1, 1.5, 18560, 'Качество находится в стадии формирования');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (30009, 30001, 0, 1.6, 2, 25600, 'Качество сформировано');

COMMIT;
