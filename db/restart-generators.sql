/* The last step of making the sample database (scripts/create-sample-db.sh):
   moves every generator GEN_<table>_ID past the largest key of its table, so
   the program's next record gets a free key whatever rows the sample scripts
   inserted. A generator already past the keys stays where it is. */

SET TERM ^ ;

EXECUTE BLOCK AS
    DECLARE gen VARCHAR(63);
    DECLARE tbl VARCHAR(63);
    DECLARE col VARCHAR(63);
    DECLARE max_key BIGINT;
    DECLARE current_value BIGINT;
BEGIN
    FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
          AND RDB$GENERATOR_NAME STARTING WITH 'GEN_'
        INTO :gen
    DO BEGIN
        /* GEN_D_SECTION_ID belongs to the table D_SECTION. */
        tbl = SUBSTRING(gen FROM 5 FOR CHAR_LENGTH(gen) - 7);
        col = NULL;
        SELECT MIN(TRIM(s.RDB$FIELD_NAME))
            FROM RDB$RELATION_CONSTRAINTS c
            JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME
            WHERE c.RDB$RELATION_NAME = :tbl AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
            HAVING COUNT(*) = 1
            INTO :col;
        IF (col IS NOT NULL) THEN
        BEGIN
            EXECUTE STATEMENT 'SELECT COALESCE(MAX("' || col || '"), 0) FROM "' || tbl || '"'
                INTO :max_key;
            EXECUTE STATEMENT 'SELECT GEN_ID("' || gen || '", 0) FROM RDB$DATABASE'
                INTO :current_value;
            IF (max_key > current_value) THEN
                EXECUTE STATEMENT 'SELECT GEN_ID("' || gen || '", ' || (max_key - current_value) ||
                                  ') FROM RDB$DATABASE' INTO :current_value;
        END
    END
END^

SET TERM ; ^

COMMIT;
