/*
 * The whole schema of the program's database: twelve tables, nine
 * generators and two selectable procedures. Applied to a new, empty database
 * (character set UTF8):
 *     isql-fb -q -bail -user SYSDBA -ch UTF8 -i db/schema.sql <database file>
 * or scripts/create-db.sh <database file> db/schema.sql.
 *
 * Keys are filled by the program from the generators and are always above 0.
 * Deleting a catalogue row removes the rows below it (section, quality,
 * criterion, task, answer, chosen answers) and the scale gradations of a
 * deleted quality or criterion; deleting a group removes its child links.
 * Profiles, levels and the chosen answers recorded on a level stay when their
 * group or level goes.
 */

SET SQL DIALECT 3;

/* Generators ------------------------------------------------------------- */

CREATE SEQUENCE GEN_D_SECTION_ID;
CREATE SEQUENCE GEN_D_QUALITY_ID;
CREATE SEQUENCE GEN_D_CRIT_ID;
CREATE SEQUENCE GEN_D_QUEST_ID;
CREATE SEQUENCE GEN_D_QUEST_ANSWER_ID;
CREATE SEQUENCE GEN_D_SCALE_ID;
CREATE SEQUENCE GEN_D_GROUP_ID;
CREATE SEQUENCE GEN_D_PROFILE_ID;
CREATE SEQUENCE GEN_D_CONTROL_ID;

/* Catalogue -------------------------------------------------------------- */

CREATE TABLE d_section (
    ids             INTEGER NOT NULL,
    title           VARCHAR(2500),
    order_position  INTEGER,
    rv_comment      BLOB SUB_TYPE 0,
    CONSTRAINT pk_d_section PRIMARY KEY (ids),
    CONSTRAINT ck_d_section_ids CHECK (ids > 0)
);

CREATE TABLE d_quality (
    idq             INTEGER NOT NULL,
    section_id      INTEGER,
    title           VARCHAR(2500),
    order_position  INTEGER,
    rv_comment      BLOB SUB_TYPE 0,
    CONSTRAINT pk_d_quality PRIMARY KEY (idq),
    CONSTRAINT ck_d_quality_idq CHECK (idq > 0),
    CONSTRAINT fk_d_quality_section FOREIGN KEY (section_id)
        REFERENCES d_section (ids) ON DELETE CASCADE
);

CREATE TABLE d_crit (
    idc             INTEGER NOT NULL,
    quality_id      INTEGER,
    title           VARCHAR(2500),
    description     VARCHAR(2500),
    order_position  INTEGER,
    rv_comment      BLOB SUB_TYPE 0,
    recom_bound     DOUBLE PRECISION,
    recom_direct    INTEGER,
    CONSTRAINT pk_d_crit PRIMARY KEY (idc),
    CONSTRAINT ck_d_crit_idc CHECK (idc > 0),
    CONSTRAINT fk_d_crit_quality FOREIGN KEY (quality_id)
        REFERENCES d_quality (idq) ON DELETE CASCADE
);

CREATE TABLE d_quest (
    idq               INTEGER NOT NULL,
    crit_id           INTEGER,
    title             VARCHAR(3500),
    rv_title          BLOB SUB_TYPE 0,
    rv_profile_title  BLOB SUB_TYPE 0,
    order_position    INTEGER,
    order_in_quality  INTEGER,
    rv_comment        BLOB SUB_TYPE 0,
    CONSTRAINT pk_d_quest PRIMARY KEY (idq),
    CONSTRAINT ck_d_quest_idq CHECK (idq > 0),
    CONSTRAINT fk_d_quest_crit FOREIGN KEY (crit_id)
        REFERENCES d_crit (idc) ON DELETE CASCADE
);

CREATE TABLE d_quest_answer (
    idqa            INTEGER NOT NULL,
    quest_id        INTEGER,
    title           VARCHAR(2500),
    rv_title        BLOB SUB_TYPE 0,
    mark            DOUBLE PRECISION,
    description     VARCHAR(3500),
    order_position  INTEGER,
    CONSTRAINT pk_d_quest_answer PRIMARY KEY (idqa),
    CONSTRAINT ck_d_quest_answer_idqa CHECK (idqa > 0),
    CONSTRAINT fk_d_quest_answer_quest FOREIGN KEY (quest_id)
        REFERENCES d_quest (idq) ON DELETE CASCADE
);

/* owner_id is the idq of a quality (owner_kind 0) or the idc of a criterion
   (owner_kind 1); the triggers below remove the gradations of a deleted
   owner. */
CREATE TABLE d_scale (
    ids             INTEGER NOT NULL,
    owner_id        INTEGER,
    owner_kind      INTEGER,
    mark_from       DOUBLE PRECISION,
    mark_to         DOUBLE PRECISION,
    color           INTEGER,
    description     VARCHAR(3500),
    CONSTRAINT pk_d_scale PRIMARY KEY (ids),
    CONSTRAINT ck_d_scale_ids CHECK (ids > 0)
);
CREATE INDEX ix_d_scale_owner ON d_scale (owner_id, owner_kind);

/* Groups and children ---------------------------------------------------- */

CREATE TABLE d_group (
    idg             INTEGER NOT NULL,
    title           VARCHAR(2500),
    CONSTRAINT pk_d_group PRIMARY KEY (idg),
    CONSTRAINT ck_d_group_idg CHECK (idg > 0)
);

CREATE TABLE d_profile (
    idp             INTEGER NOT NULL,
    first_name      VARCHAR(50),
    middle_name     VARCHAR(50),
    last_name       VARCHAR(50),
    born            DATE,
    info            VARCHAR(3500),
    secret_key      VARCHAR(10),
    CONSTRAINT pk_d_profile PRIMARY KEY (idp),
    CONSTRAINT ck_d_profile_idp CHECK (idp > 0)
);

CREATE TABLE d_group_2_profile (
    group_id        INTEGER NOT NULL,
    profile_id      INTEGER NOT NULL,
    CONSTRAINT pk_d_group_2_profile PRIMARY KEY (group_id, profile_id),
    CONSTRAINT fk_d_group_2_profile_group FOREIGN KEY (group_id)
        REFERENCES d_group (idg) ON DELETE CASCADE
);
CREATE INDEX ix_d_group_2_profile_profile ON d_group_2_profile (profile_id);

/* Diagnostic levels and results ------------------------------------------ */

/* idc_parent is the idc of the parent level; 0 or NULL for a top level. */
CREATE TABLE d_control (
    idc             INTEGER NOT NULL,
    title           VARCHAR(2500),
    description     VARCHAR(3500),
    order_position  INTEGER,
    idc_parent      INTEGER,
    CONSTRAINT pk_d_control PRIMARY KEY (idc),
    CONSTRAINT ck_d_control_idc CHECK (idc > 0)
);
CREATE INDEX ix_d_control_parent ON d_control (idc_parent);
CREATE INDEX ix_d_control_parent0 ON d_control COMPUTED BY (COALESCE(idc_parent, 0));

/* The answers chosen: one row per level, child and answer. Reads find the
   rows of a level, or of a level and a child, through the key; there is no
   other index than the key's and the foreign key's, so that a choice writes
   as few pages as it can. (A database made before had an index ix_d_ctrl_2_prof_2_answ_profile
   on profile_id; the program removes it when it opens such a database.) */
CREATE TABLE d_ctrl_2_prof_2_answ (
    control_id      INTEGER NOT NULL,
    profile_id      INTEGER NOT NULL,
    answer_id       INTEGER NOT NULL,
    CONSTRAINT pk_d_ctrl_2_prof_2_answ PRIMARY KEY (control_id, profile_id, answer_id),
    CONSTRAINT fk_d_ctrl_2_prof_2_answ_answer FOREIGN KEY (answer_id)
        REFERENCES d_quest_answer (idqa) ON DELETE CASCADE
);

/* The last selection of the results view (at most one row). */
CREATE TABLE d_result_state (
    group_id        INTEGER,
    profile_id      INTEGER,
    quality_id      INTEGER,
    crit_id         INTEGER,
    control_id      INTEGER
);

COMMIT;

SET TERM ^ ;

/* Scale gradations go with their quality or criterion. */
CREATE TRIGGER d_quality_ad_scale FOR d_quality
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
    DELETE FROM d_scale WHERE owner_id = OLD.idq AND owner_kind = 0;
END^

CREATE TRIGGER d_crit_ad_scale FOR d_crit
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
    DELETE FROM d_scale WHERE owner_id = OLD.idc AND owner_kind = 1;
END^

/*
 * Grades of children per criterion and level.
 *
 * crits, profiles and ctrls are identifier lists written ";id;id;...;" (an
 * empty list is ";"), of up to 32000 characters (character set NONE: a list
 * of a UTF8 connection would be held to a quarter of that). calc_type 0 sums the marks of the chosen answers, 1
 * divides that sum by the number of the criterion's tasks.
 *
 * A listed level without child levels (an elementary level) gives a row for
 * each listed child and listed criterion for which the child chose at least
 * one answer of the criterion's tasks on that level. A listed level with
 * child levels gives a row for a child and criterion when at least one of its
 * elementary descendants (at any depth) has such a grade; the grade is the
 * average of those descendants' grades.
 */
CREATE PROCEDURE sp_get_grades (
    crits       VARCHAR(32000) CHARACTER SET NONE,
    profiles    VARCHAR(32000) CHARACTER SET NONE,
    ctrls       VARCHAR(32000) CHARACTER SET NONE,
    calc_type   INTEGER)
RETURNS (
    profile     INTEGER,
    crit        INTEGER,
    ctrl        INTEGER,
    grade       DOUBLE PRECISION)
AS
DECLARE VARIABLE is_parent INTEGER;
BEGIN
    FOR SELECT c.idc,
               IIF(EXISTS (SELECT 1 FROM d_control k WHERE k.idc_parent = c.idc), 1, 0)
        FROM d_control c
        WHERE POSITION(';' || c.idc || ';' IN :ctrls) > 0
        INTO :ctrl, :is_parent
    DO
    BEGIN
        IF (is_parent = 0) THEN
        BEGIN
            FOR SELECT l.profile_id, q.crit_id,
                       IIF(:calc_type = 1,
                           SUM(COALESCE(a.mark, 0)) /
                               (SELECT COUNT(*) FROM d_quest n WHERE n.crit_id = q.crit_id),
                           SUM(COALESCE(a.mark, 0)))
                FROM d_ctrl_2_prof_2_answ l
                JOIN d_quest_answer a ON a.idqa = l.answer_id
                JOIN d_quest q ON q.idq = a.quest_id
                WHERE l.control_id = :ctrl
                  AND POSITION(';' || l.profile_id || ';' IN :profiles) > 0
                  AND POSITION(';' || q.crit_id || ';' IN :crits) > 0
                GROUP BY l.profile_id, q.crit_id
                INTO :profile, :crit, :grade
            DO
                SUSPEND;
        END
        ELSE
        BEGIN
            FOR WITH RECURSIVE tree (idc) AS (
                    SELECT k.idc FROM d_control k WHERE k.idc_parent = :ctrl
                    UNION ALL
                    SELECT k.idc FROM d_control k JOIN tree t ON k.idc_parent = t.idc
                ),
                leaf_grades (control_id, profile_id, crit_id, grade) AS (
                    SELECT l.control_id, l.profile_id, q.crit_id,
                           IIF(:calc_type = 1,
                               SUM(COALESCE(a.mark, 0)) /
                                   (SELECT COUNT(*) FROM d_quest n WHERE n.crit_id = q.crit_id),
                               SUM(COALESCE(a.mark, 0)))
                    FROM tree t
                    JOIN d_ctrl_2_prof_2_answ l ON l.control_id = t.idc
                    JOIN d_quest_answer a ON a.idqa = l.answer_id
                    JOIN d_quest q ON q.idq = a.quest_id
                    WHERE NOT EXISTS (SELECT 1 FROM d_control k WHERE k.idc_parent = t.idc)
                      AND POSITION(';' || l.profile_id || ';' IN :profiles) > 0
                      AND POSITION(';' || q.crit_id || ';' IN :crits) > 0
                    GROUP BY l.control_id, l.profile_id, q.crit_id
                )
                SELECT g.profile_id, g.crit_id, AVG(g.grade)
                FROM leaf_grades g
                GROUP BY g.profile_id, g.crit_id
                INTO :profile, :crit, :grade
            DO
                SUSPEND;
        END
    END
END^

/*
 * The direct child levels of parent_contr on which the child prof chose at
 * least one answer of a task of the criterion crit, in the order of the
 * levels (the last row is the latest of them).
 */
CREATE PROCEDURE find_ctrl_with_grade (
    crit          INTEGER,
    parent_contr  INTEGER,
    prof          INTEGER)
RETURNS (
    contr         INTEGER)
AS
BEGIN
    FOR SELECT c.idc
        FROM d_control c
        WHERE c.idc_parent = :parent_contr
          AND EXISTS (
              SELECT 1
              FROM d_ctrl_2_prof_2_answ l
              JOIN d_quest_answer a ON a.idqa = l.answer_id
              JOIN d_quest q ON q.idq = a.quest_id
              WHERE l.control_id = c.idc
                AND l.profile_id = :prof
                AND q.crit_id = :crit)
        ORDER BY c.order_position, c.idc
        INTO :contr
    DO
        SUSPEND;
END^

SET TERM ; ^

COMMIT;
