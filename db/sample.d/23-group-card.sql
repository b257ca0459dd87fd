/* Two top-level levels of their own (no sub-levels) with answers of the
   first group, for the group diagnostic card, which compares a group on the
   top-level levels checked in the report options: the fifth child has answers
   on the first quality only in December, the fourth leaves the tasks of the
   last criterion unanswered in March, the sixth has no answers. */

SET NAMES UTF8;

INSERT INTO d_control (idc, title, description, order_position, idc_parent) VALUES (23000, 'Мониторинг: декабрь 2023', 'Старшая группа, промежуточная диагностика', 400, 0);
INSERT INTO d_control (idc, title, description, order_position, idc_parent) VALUES (23001, 'Мониторинг: март 2024', 'Старшая группа, промежуточная диагностика', 500, 0);


INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 1, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 4);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 10);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 13);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 16);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 2, 22);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 3, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 7);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 19);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 4, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 5, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 5, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 5, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23000, 5, 10);

INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 1, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 2, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 3, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 4, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 4, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 4, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 4, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 4, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 4, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (23001, 5, 23);

COMMIT;
