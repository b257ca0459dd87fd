/* A second group with its children and answers at the start and the end of
   the school year 2023/2024 (levels 2 and 3, the two sub-levels of level 1),
   and answers of a fifth child of the first group on both, so that the group
   cards and the summary cards compare two groups and show the dynamics of
   the year. One child of the second group has no answers yet; another has
   some tasks unanswered. */

SET NAMES UTF8;

INSERT INTO d_group (idg, title) VALUES (22000, 'Подготовительная группа «Радуга»');
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (22001, 'Морозова', 'Вера', 'Алексеевна', '2017-04-11');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (22000, 22001);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (22002, 'Новиков', 'Илья', 'Сергеевич', '2017-08-23');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (22000, 22002);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (22003, 'Федорова', 'Ксения', 'Викторовна', '2017-02-05');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (22000, 22003);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (22004, 'Лебедев', 'Тимофей', 'Олегович', '2017-10-30');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (22000, 22004);
INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) VALUES (22005, 'Козлова', 'Алиса', 'Романовна', '2017-12-19');
INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (22000, 22005);

/* The second group at the start of the year. */
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 4);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 13);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22001, 22);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 4);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 10);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 16);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 19);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22002, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22003, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22004, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22004, 7);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22004, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 22004, 20);

/* The second group at the end of the year. */
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22001, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22002, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22003, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22004, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22004, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22004, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22004, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22004, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 22004, 20);

/* The fifth child of the first group at the start and the end of the year. */
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 7);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 16);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (2, 5, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 5, 23);

COMMIT;
