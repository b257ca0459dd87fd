/* Answers for the child card and the summary card: the end of the year
   (level 3, so the school year 2023/2024 has answers on both of its
   sub-levels) and two top-level levels of the next school year, each with
   some tasks left unanswered and a child without answers. */

SET NAMES UTF8;

INSERT INTO d_control (idc, title, description, order_position, idc_parent) VALUES (21000, 'Сентябрь 2024', 'Подготовительная группа: начало года', 200, 0);
INSERT INTO d_control (idc, title, description, order_position, idc_parent) VALUES (21001, 'Май 2025', 'Подготовительная группа: конец года', 300, 0);

/* The end of the school year 2023/2024. */
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 1, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 2, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 2, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 2, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 2, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 2, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 2, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 2, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 3, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 4, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 4, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 4, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 4, 16);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (3, 4, 23);

/* September 2024: child 6 not yet diagnosed. */
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 1, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 2, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 2, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 2, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 2, 10);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 2, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 2, 19);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 2, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 3, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 3, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 3, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 3, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 3, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 3, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 3, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 4, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 4, 4);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 4, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 4, 10);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 4, 13);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 4, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 4, 22);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 5, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 5, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 5, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 5, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 5, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 5, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21000, 5, 23);

/* May 2025. */
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 1, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 2, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 6);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 21);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 3, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 4, 2);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 4, 4);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 4, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 4, 11);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 4, 17);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 4, 19);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 4, 23);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 5, 3);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 5, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 5, 9);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 5, 12);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 5, 15);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 5, 18);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 5, 24);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 6, 1);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 6, 5);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 6, 8);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 6, 14);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 6, 16);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 6, 20);
INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (21001, 6, 22);

COMMIT;
