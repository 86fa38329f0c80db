/*
 * Company register of a multi-company Kaltro installation ("Aziende.fdb"), development
 * schema (Firebird 3, run by isql-fb on a freshly created database, page size 8192,
 * DEFAULT CHARACTER SET UTF8, user MERVO).
 *
 * One row per company; the company database is "Kaltro_" + NOME_AZIENDA + ".fdb" beside
 * the register. The importer inserts only NOME_AZIENDA, so the key comes from a sequence.
 */

/* The whole definition is one transaction: one commit instead of one per statement,
   which on a disk with forced writes is the difference between seconds and minutes. */
SET AUTODDL OFF;

CREATE SEQUENCE GEN_AZIENDE_ID;

CREATE TABLE AZIENDE (
  ID_AZIENDA INTEGER NOT NULL,
  NOME_AZIENDA VARCHAR(255) NOT NULL,
  CONSTRAINT PK_AZIENDE PRIMARY KEY (ID_AZIENDA)
);

SET TERM ^ ;

CREATE TRIGGER AZIENDE_BI FOR AZIENDE
ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_AZIENDA IS NULL) THEN NEW.ID_AZIENDA = NEXT VALUE FOR GEN_AZIENDE_ID;
END^

SET TERM ; ^

COMMIT;
