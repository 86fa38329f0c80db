-- Legacy rows of the prima nota, journal and company-data sections, each chosen to show
-- one edge case of the export and the import (the tests say what each one proves).

-- Payment condition 1 is delivered; 9 is not, so references to it go out empty.
INSERT INTO CondPag (idCondPag, Descrizione) VALUES (1, 'Rimessa diretta');

-- Customer 11 exists; 12 and 99 do not.
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1) VALUES (11, 'C', 'Cliente Rossi');

-- Invoice 15 exists (its customer 99 is gone, so the header itself is not exported);
-- invoice 16 was deleted. Accompanying invoice 30 exists, 31 was deleted.
INSERT INTO TestataFatture (idDocumento, idCliFor, Numero, Anno) VALUES (15, 99, 15, 2009);
INSERT INTO TestataFattAcc (idDocumento, idCliFor, Numero, Anno) VALUES (30, 11, 3, 2009);

-- 1: posted from invoice 15, which still exists: keeps "F_" and its id. A memo of two
--    lines, a delivered payment condition, VAT progressive 12.
INSERT INTO PrimanotaDocumenti VALUES (1, 15, 'F_', '2009-03-31', '2009-03-30', 'FT 15', 122, 22, 11,
  'Prima riga' || char(13) || char(10) || 'seconda è', 'V', 1, 'S', 4, 'S', 'V', 12, 2009, 'N', 1, 0, 'N', 1, 'N');
-- 2: invoice 16 is gone: "P_" with no id. No document date (takes the registration
--    date), an empty document number ("."), a condition CondPag did not deliver, a
--    customer missing from CliFor (its movements still go out).
INSERT INTO PrimanotaDocumenti VALUES (2, 16, 'F_', '2009-03-31', NULL, '', 50.5, 0, 12,
  NULL, 'V', 9, 'N', NULL, 'N', 'V', NULL, 2009, 'S', NULL, 12.34, 'S', NULL, NULL);
-- 4: accompanying invoice 30 exists; no customer but VAT kind "C" (movements go out); a
--    document number of one blank, kept as it is.
INSERT INTO PrimanotaDocumenti VALUES (4, 30, 'FA', '2009-04-02', '2009-04-01', ' ', -10, -1.5, NULL,
  '', 'A', NULL, 'N', NULL, 'N', 'C', 7, 2009, 'N', 2, 0, 'N', 0, 'L');
-- 5: accompanying invoice 31 is gone: "P_". No customer and VAT kind "A": its
--    movements and VAT lines stay behind. No dates at all.
INSERT INTO PrimanotaDocumenti VALUES (5, 31, 'FA', NULL, NULL, 'X1', 0, 0, NULL,
  NULL, 'A', NULL, 'N', NULL, 'N', 'A', 0, 2008, 'N', 0, 0, 'N', 0, 'N');
-- 6: created by something other than an invoice: written as stored, linked to nothing.
INSERT INTO PrimanotaDocumenti VALUES (6, 77, 'MA', '2009-05-05', '2009-05-05', 'M6', 1, 0, 11,
  NULL, 'V', 1, 'N', NULL, 'N', 'V', 8, 2009, 'N', 1, 0, 'N', 0, 'N');

-- Movements: two of entry 1 (link numbers 1 and 2), one of entry 2, two of entry 4 (one
-- without link number), one of entry 5 that is not exported.
INSERT INTO PrimanotaMovimenti VALUES (101, 1, '2009-04-30', 61, NULL, 1, 'N');
INSERT INTO PrimanotaMovimenti VALUES (102, 1, '2009-05-31', 61, '2009-05-31', 2, 'S');
INSERT INTO PrimanotaMovimenti VALUES (103, 2, '2009-04-30', 50.5, NULL, 1, 'N');
INSERT INTO PrimanotaMovimenti VALUES (104, 4, NULL, -10, NULL, 1, 'N');
INSERT INTO PrimanotaMovimenti VALUES (105, 5, NULL, 3, NULL, 1, 'N');
INSERT INTO PrimanotaMovimenti VALUES (106, 4, NULL, 0, NULL, NULL, 'N');

-- VAT lines: 203 belongs to entry 5 and stays behind; 202 has no order and no register.
INSERT INTO PrimanotaIva VALUES (201, 1, 22, 100, 22, 1, 1);
INSERT INTO PrimanotaIva VALUES (202, 4, 22, -8.5, -1.5, NULL, NULL);
INSERT INTO PrimanotaIva VALUES (203, 5, 22, 3, 0, 1, 1);

-- Journal headers: 301 and 302 of kind "M" find movements 102 and 104; 303 of kind "m"
-- and 304 of kind "G" need none. The plain amounts (lire) never reach the target.
INSERT INTO GiornaleTestata VALUES (301, '2009-05-31', 'Incasso FT 15', '01.01', '05.01', 118000, 1, 'M', 2, 4,
  '2009-05-31', 61.005, 'mario');
INSERT INTO GiornaleTestata VALUES (302, '2009-04-02', 'Fattura acc. 30', '05.01', '01.01', 0, 4, 'M', 1, NULL,
  NULL, -10, '');
INSERT INTO GiornaleTestata VALUES (303, '2009-06-01', 'Rettifica', '02.01', '03.01', 0, NULL, 'm', NULL, NULL,
  NULL, 5, 'anna');
INSERT INTO GiornaleTestata VALUES (304, NULL, 'Giroconto', '02.01', '02.02', 0, 2, 'G', 1, NULL, NULL, 0, NULL);

-- Journal rows: amounts that round half away from zero (10.005, -10.005, 2.675), an
-- empty Euro amount, and plain amounts that are discarded.
INSERT INTO GiornaleRighe VALUES (401, 301, '01.01', 19370, 0, 1, 'Cliente', 11, 10.005, NULL, 'A');
INSERT INTO GiornaleRighe VALUES (402, 301, '05.01', 0, 5180, 2, 'Banca', NULL, -10.005, 2.675, NULL);
INSERT INTO GiornaleRighe VALUES (403, 302, '05.01', 0, 0, 1, '', NULL, 0, 1234.5, '');

-- The company: no invoice model and no VAT settlement number (NULL), blanks as the bank
-- charges account, an empty RDA account (stays NULL).
INSERT INTO DatiAzienda VALUES ('Rossi & Figli S.r.l.', 'Ferramenta', '01234567890', 'Via Roma 1', '20100',
  'Milano', 'MI', 'T', NULL, NULL, 2, 2009, 150.25, 0.5, 0, 'S', 'N', 'Giornale', 'Acquisti', 'Vendite',
  'Corrispettivi', 3, 1, '', 'S', 2, 'Vendita RC', 'Incasso RC', 'Senza IVA', '07.01', '01.02', 11, '05.02',
  'N', 'RSSMRA70A01F205X', 'Rossi', 'Mario', 'M', '1970-01-01', 'Milano', 'MI', 'Rossi & Figli', 'Milano',
  'MI', 'RSSMRA70A01F205X', '', '', '1', '2010-02-15', '477100', '02 1234567', '02 7654321',
  'info@rossi.it', 'SR', 22, '   ', '08.03');
