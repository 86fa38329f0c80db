-- Legacy rows of the warehouse and print-layout sections, each chosen to show one edge
-- case of the export and the import (the tests say what each one proves).

-- Suppliers 11 and 13 exist; 12 does not.
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1) VALUES (11, 'F', 'Fornitore Bianchi');
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1) VALUES (13, 'F', 'Fornitore Neri');

-- A001: a memo of 1211 characters (a CR LF, then accented letters) of which the target
-- keeps 998; location "7", a department when the user says so.
INSERT INTO Magazzino (Famiglia, codice, Descrizione, idTabIva, UM, Giacenza, QImpegnata, Ricar1, Ricar2,
                       Ricar3, Ricar4, ScortaMinima, QRiordino, QConfezione, Collocazione, Note, Note2Descr,
                       idProduttore, PrezzoListino, PrezzoNetto, Provvigione, Barcode)
  VALUES ('FERR', 'A001', 'Vite 4x20', 22, 'PZ', 150.5, NULL, 30, 25, 20, 15, 10, 100, 50, '7',
          'Prima riga' || char(13) || char(10) || replace(hex(zeroblob(1200)), '00', 'è'), 'zincata',
          3, 1.25, 0.5, -0.5, '8001234567890');
-- A002: location "21" is no department; no barcode (Null).
INSERT INTO Magazzino (Famiglia, codice, Descrizione, idTabIva, UM, Giacenza, Collocazione, Note, Barcode)
  VALUES ('FERR', 'A002', 'Dado' || char(10) || 'M4', NULL, 'PZ', 0, '21', NULL, NULL);
-- A003: an empty barcode gives no barcode record; an empty memo.
INSERT INTO Magazzino (Famiglia, codice, Descrizione, Collocazione, Note, Barcode)
  VALUES ('LEGN', 'A003', 'Tavola abete', 'Scaffale B', '', '');
-- B001: no location at all.
INSERT INTO Magazzino (Famiglia, codice, Descrizione, Collocazione, Barcode)
  VALUES ('LEGN', 'B001', 'Listello', NULL, '8000000000017');
-- C001: "7 " (trailing blank) is a location, not a department.
INSERT INTO Magazzino (Famiglia, codice, Descrizione, Collocazione, Barcode)
  VALUES (NULL, 'C001', 'Colla', '7 ', '123');

-- Movement 9 names a missing item and is not exported: the sequence restarts with 7.
-- Movement 7 has no quantity and no dates.
INSERT INTO GiornaleMagazzino VALUES (1, 'A001', 10, '2025-01-10', NULL, 3, '15/A', '2025-01-09', 11, 0.45);
INSERT INTO GiornaleMagazzino VALUES (7, 'B001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO GiornaleMagazzino VALUES (9, 'ZZZ', 5, '2025-02-01', '2025-02-01', 1, '1', NULL, 11, 1);

-- Link 3 names a missing supplier, link 4 a missing item: neither is exported.
-- Link 2 has an empty supplier code (unset), link 5 one of blanks (stored as is).
INSERT INTO LinkMagazzinoFornitori VALUES (1, 11, 'A001', 10, NULL, 0, 'F-778', 'S', '2024-11-30', 0.48);
INSERT INTO LinkMagazzinoFornitori VALUES (2, 11, 'B001', 0, 0, 0, '', 'N', NULL, NULL);
INSERT INTO LinkMagazzinoFornitori VALUES (3, 12, 'A001', 0, 0, 0, 'X', 'N', NULL, NULL);
INSERT INTO LinkMagazzinoFornitori VALUES (4, 11, 'ZZZ', 0, 0, 0, 'Y', 'N', NULL, NULL);
INSERT INTO LinkMagazzinoFornitori VALUES (5, 13, 'A002', 2.5, 0, 0, '   ', 'N', NULL, 3);

-- Bills of materials are not joined: a missing child code travels unchanged.
INSERT INTO DistinteMagazzino VALUES (1, '1', 'A001', 'B001', 2);
INSERT INTO DistinteMagazzino VALUES (4, '2', 'A001', 'NONESISTE', NULL);

-- The four rows Kaltro lays out by itself, and rows that only look like them.
INSERT INTO StampaPersonalizzata VALUES (1, 'B_', 'R', 300, 'Righe bolla', 1, 2, 3, 4, 'S', 'N', 'I', 'F', 10, 20, 'N');
INSERT INTO StampaPersonalizzata VALUES (2, 'B_', 'T', 2100, 'Testata bolla', 1, 2, 3, 4, 'S', 'N', 'I', 'F', 10, 20, 'N');
INSERT INTO StampaPersonalizzata VALUES (3, 'FA', 'R', 150, 'Righe fattura acc.', 1, 2, 3, 4, 'S', 'N', 'I', 'F', 10, 20, 'N');
INSERT INTO StampaPersonalizzata VALUES (4, 'FA', 'T', 5400, 'Testata fattura acc.', 1, 2, 3, 4, 'S', 'N', 'I', 'F', 10, 20, 'N');
INSERT INTO StampaPersonalizzata VALUES (5, 'B_', 'R', NULL, 'Ordine mancante', NULL, 2.5, NULL, 4, 'S', 's', NULL, '', NULL, 7, 'S');
INSERT INTO StampaPersonalizzata VALUES (6, 'B_', 'R', 301, 'Prezzo', 120.25, 33, 140, 33, 'N', 'S', 'F', 'I', 12, NULL, 'S');
INSERT INTO StampaPersonalizzata VALUES (7, 'FA', 'T', 150, 'Cliente', 10, 20, 0, 0, 'S', 'S', 'I', 'I', 40, 40, 'N');
INSERT INTO StampaPersonalizzata VALUES (8, 'F_', 'R', 300, 'Quantità', -0.5, 1E-05, 1E+16, 0, 'S', 'N', 'F', 'F', 8, 8, 'S');
INSERT INTO StampaPersonalizzata VALUES (9, 'OC', 'T', 10, 'Numero ordine', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
-- Layouts of a VAT register and of the journal print.
INSERT INTO StampaPersonalizzata VALUES (10, 'IVA_VEND2', 'T', 5, 'Registro vendite 2', 3, 4, 5, 6, 'S', 'N', 'I', 'I', 30, 30, 'N');
INSERT INTO StampaPersonalizzata VALUES (11, 'STA_GIORN', 'T', 1, 'Giornale', 7, 8, 9, 10, 'S', 'N', 'I', 'I', 30, 30, 'N');

INSERT INTO StampaPersonalizzata2 VALUES ('F_', 95.5, NULL, 250, 251.25);
INSERT INTO StampaPersonalizzata2 VALUES ('B_', 80, 81, 240, 241);
INSERT INTO StampaPersonalizzata2 VALUES ('OC', NULL, NULL, NULL, NULL);
INSERT INTO StampaPersonalizzata2 VALUES ('IVA_ACQ', 20, 21, 200, 201);
