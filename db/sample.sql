/* The sample installation: a small catalogue of integrative qualities with
   criteria, tasks, graded answers and scales, one group of children and a
   school year of diagnostic levels, with a few answers already recorded.
   Runs after db/schema.sql on a new database, before db/sample.d/*.sql and
   db/restart-generators.sql, which sets the generators
   (scripts/create-sample-db.sh). */

SET NAMES UTF8;

INSERT INTO d_section (ids, title, order_position) VALUES (1, 'Социально-личностное развитие', 100);

INSERT INTO d_quality (idq, section_id, title, order_position) VALUES (1, 1, 'Любознательный, активный', 100);
INSERT INTO d_crit (idc, quality_id, title, description, order_position, recom_bound, recom_direct) VALUES (1, 1, 'Проявляет интерес к новому', 'Ребенок задает вопросы, стремится узнать новое', 100, 2, 0);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (1, 1, 'Рассмотрите с ребенком незнакомый предмет. Задает ли ребенок вопросы о нем?', 100, 1);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (1, 1, 'Не проявляет интереса', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (2, 1, 'Задает вопросы с помощью взрослого', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (3, 1, 'Задает вопросы самостоятельно', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (2, 1, 'Предложите ребенку выбрать занятие. Выбирает ли он новое для себя?', 200, 2);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (4, 2, 'Выбирает только знакомое', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (5, 2, 'Иногда выбирает новое', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (6, 2, 'Охотно выбирает новое', 2, 300);
-- Scale colours (Windows values 0x00BBGGRR) are the colours of grade text on
-- white paper: dark red 192, amber 24230 and green 32768, each at least 4.5:1
-- against white.
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (1, 1, 1, 0, 1.99, 160, 'Низкий уровень: требуется помощь взрослого');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (2, 1, 1, 2, 3.99, 18560, 'Средний уровень: умение формируется');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (3, 1, 1, 4, 4, 25600, 'Высокий уровень: умение сформировано');

INSERT INTO d_crit (idc, quality_id, title, description, order_position, recom_bound, recom_direct) VALUES (2, 1, 'Самостоятельно действует в повседневной жизни', 'Ребенок находит себе занятие и доводит начатое до конца', 200, 2, 0);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (3, 2, 'Понаблюдайте за ребенком в свободной игре. Находит ли он себе занятие?', 100, 3);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (7, 3, 'Ждет указаний взрослого', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (8, 3, 'Находит занятие с подсказкой', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (9, 3, 'Сам находит занятие', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (4, 2, 'Доводит ли ребенок начатое дело до конца?', 200, 4);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (10, 4, 'Бросает начатое', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (11, 4, 'Доводит до конца с помощью', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (12, 4, 'Доводит до конца сам', 2, 300);
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (4, 2, 1, 0, 1.99, 160, 'Низкий уровень: требуется помощь взрослого');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (5, 2, 1, 2, 3.99, 18560, 'Средний уровень: умение формируется');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (6, 2, 1, 4, 4, 25600, 'Высокий уровень: умение сформировано');

INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (7, 1, 0, 0, 2.99, 160, 'Качество не сформировано');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (8, 1, 0, 3, 5.99, 18560, 'Качество находится в стадии формирования');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (9, 1, 0, 6, 8, 25600, 'Качество сформировано');

INSERT INTO d_quality (idq, section_id, title, order_position) VALUES (2, 1, 'Эмоционально отзывчивый', 200);
INSERT INTO d_crit (idc, quality_id, title, description, order_position, recom_bound, recom_direct) VALUES (3, 2, 'Откликается на эмоции близких людей', 'Ребенок замечает настроение взрослых и сверстников', 100, 2, 0);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (5, 3, 'Покажите ребенку картинку с грустным персонажем. Замечает ли ребенок его настроение?', 100, 1);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (13, 5, 'Не замечает', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (14, 5, 'Замечает после вопроса взрослого', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (15, 5, 'Замечает и сочувствует', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (6, 3, 'Утешает ли ребенок расстроенного сверстника?', 200, 2);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (16, 6, 'Не обращает внимания', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (17, 6, 'Утешает по просьбе взрослого', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (18, 6, 'Утешает по своей инициативе', 2, 300);
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (10, 3, 1, 0, 1.99, 160, 'Низкий уровень: требуется помощь взрослого');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (11, 3, 1, 2, 3.99, 18560, 'Средний уровень: умение формируется');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (12, 3, 1, 4, 4, 25600, 'Высокий уровень: умение сформировано');

INSERT INTO d_crit (idc, quality_id, title, description, order_position, recom_bound, recom_direct) VALUES (4, 2, 'Сопереживает персонажам сказок и рассказов', 'Ребенок выражает отношение к героям произведений', 200, 2, 0);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (7, 4, 'Прочитайте ребенку сказку. Выражает ли он отношение к героям?', 100, 3);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (19, 7, 'Не выражает', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (20, 7, 'Выражает с помощью вопросов', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (21, 7, 'Выражает сам, объясняет почему', 2, 300);
INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) VALUES (8, 4, 'Может ли ребенок передать настроение героя в игре-драматизации?', 200, 4);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (22, 8, 'Не передает', 0, 100);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (23, 8, 'Передает частично', 1, 200);
INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) VALUES (24, 8, 'Передает выразительно', 2, 300);
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (13, 4, 1, 0, 1.99, 160, 'Низкий уровень: требуется помощь взрослого');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (14, 4, 1, 2, 3.99, 18560, 'Средний уровень: умение формируется');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (15, 4, 1, 4, 4, 25600, 'Высокий уровень: умение сформировано');

INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (16, 2, 0, 0, 2.99, 160, 'Качество не сформировано');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (17, 2, 0, 3, 5.99, 18560, 'Качество находится в стадии формирования');
INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, description) VALUES (18, 2, 0, 6, 8, 25600, 'Качество сформировано');

INSERT INTO d_group (idg, title) VALUES (1, 'Старшая группа «Солнышко»');
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (1, 'Иванова', 'Анна', 'Сергеевна', '2018-03-14');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 1);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (2, 'Петров', 'Михаил', 'Андреевич', '2018-07-02');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 2);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (3, 'Смирнова', 'Дарья', 'Олеговна', '2018-11-25');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 3);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (4, 'Кузнецов', 'Артем', 'Игоревич', '2019-01-09');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 4);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (5, 'Соколова', 'Полина', 'Дмитриевна', '2018-05-30');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 5);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (6, 'Волков', 'Егор', 'Павлович', '2018-09-17');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 6);

INSERT INTO d_control (idc, title, description, order_position, idc_parent) VALUES (1, '2023/2024 учебный год', 'Старшая группа', 100, 0);
INSERT INTO d_control (idc, title, description, order_position, idc_parent) VALUES (2, 'Начало учебного года', 'Сентябрь 2023', 100, 1);
INSERT INTO d_control (idc, title, description, order_position, idc_parent) VALUES (3, 'Конец учебного года', 'Май 2024', 200, 1);

/* Answers recorded at the start of the year for the first three children. */
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 19);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 1, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 10);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 2, 22);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 3, 24);

COMMIT;
