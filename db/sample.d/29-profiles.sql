/* Sample groups and children of the profiles tab: a second group that
   shares a child with the first, a child with two lines of additional
   information and a results password, and a child without a birth date
   (stored as the program stores none: 01.01.0100, which never reads as a
   date). Runs after db/sample.sql. */

SET NAMES UTF8;

INSERT INTO d_group (idg, title) VALUES (29000, 'Подготовительная группа «Звездочка»');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (29000, 1);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born, info, secret_key) VALUES (29000, 'Белова', 'Ксения', 'Андреевна', '2018-02-11', 'Занимается в кружке рисования' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Аллергия на цитрусовые', '4827163950');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (29000, 29000);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (29001, 'Орлов', 'Тимофей', 'Викторович', '0100-01-01');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (29000, 29001);

COMMIT;
