-- Seed of the archive loader fuzz target: one table with every Access type the
-- migration reads, written as a complete small Jet 4 file by sqlite2mdb.
CREATE TABLE T (id Long, b "Yes/No", y Byte, i Integer, c Currency, s Single, d Double, t "Date/Time", x Text(20), m Memo, PRIMARY KEY (id));
INSERT INTO T VALUES (1, 1, 2, -3, 4.5, 0.25, 1e100, '1948-12-08', 'àbc', 'memo
due');
INSERT INTO T VALUES (2, 0, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL);
