-- The legacy archive of the complete migration: every one of the 45 sections has rows,
-- each chosen to show an edge case of the export or the import. Payment conditions 1, 2
-- and -3 are exported, 7 and 9 are not; customers and suppliers 1, 2, 10, 11, 12, 13 and
-- 30 exist, 3, 14 and 99 do not.

-- Master data and accounting structure (first transaction).
-- Negative and positive ids: the sequence restarts with the largest, 3.
INSERT INTO TabellaAspettoBeni VALUES (-1, 'Sfuso');
INSERT INTO TabellaAspettoBeni VALUES (3, 'Scatole d''imballo');

-- One bank; the sequence restarts with its id.
INSERT INTO BancheAppoggio VALUES (6, 'Banca di Bologna', 'Filiale 3', '05387', '02400');

-- Flags: only "S" is true; "s" and Null are false.
INSERT INTO TabellaCausaliTrasporto VALUES (1, 'Vendita', 'S');
INSERT INTO TabellaCausaliTrasporto VALUES (2, 'Reso', 's');
INSERT INTO TabellaCausaliTrasporto VALUES (4, 'Conto visione', NULL);

-- Payment conditions 1, 2 and -3 are exported (and so may be referenced); 7 is missing.
-- Condition 2 has no second instalment days: 0 in GIORNI_2.
INSERT INTO CondPag VALUES (-3, 'Contanti', 0, NULL, NULL, NULL, 'N', NULL, NULL, NULL,
                            100, NULL, NULL, NULL, 'N');
INSERT INTO CondPag VALUES (1, 'Rimessa diretta 30 gg', 30, 0, 0, 0, 'S', 'N', 'N', 'N',
                            100, 0, 0, 0, 'N');
INSERT INTO CondPag VALUES (2, 'RiBa 30/60/90', 30, NULL, 90, 120, 'S', 'S', 'S', 'N',
                            33.33, 33.33, 33.34, 0.5, 'S');

-- VAT codes: an empty Aliquota, flags "s", line 5 a Yes/No that the importer discards.
INSERT INTO TabellaIVA VALUES (4, 'IVA 4%', 4, 100, 0, 'N', 'N', 'N', 'N', 'N', 'N');
INSERT INTO TabellaIVA VALUES (22, 'IVA 22%', 22, 100, 1, 'N', 'S', 'N', 'N', 'N', 'S');
INSERT INTO TabellaIVA VALUES (99, 'Esente art. 10', NULL, NULL, 1, 's', 'N', 'S', 'S', 'S', 's');

-- All ids negative: the sequence restarts with 0.
INSERT INTO TabellaProduttori VALUES (-7, 'Produttore sconosciuto');
INSERT INTO TabellaProduttori VALUES (-2, 'Vari');

INSERT INTO TabellaVettori VALUES (5, 'Trasporti Rossi', 'srl', NULL, 'Via Emilia 1',
                                   '01234567890', 'Albo 123');

-- Text keys: "01" and "1" are two cost centres.
INSERT INTO TabellaCDC VALUES ('01', 'Sede');
INSERT INTO TabellaCDC VALUES ('1', 'Filiale');

INSERT INTO EserciziContabili VALUES (2024, '2024-01-01', '2024-12-31', '2024-12-31', 'S', 'S');
INSERT INTO EserciziContabili VALUES (2025, '2025-01-01', '2025-12-31', NULL, 'N', 's');

INSERT INTO EserciziIva VALUES (2025, '2025-01-01', '2025-12-31', '2025-06-30', '2025-06-30', NULL,
                                1250.75, 0, -0.5, '2025-06-30');

-- Three accounts, two fiscal years: six description rows. An empty Conto stores 0.
INSERT INTO PianoConti VALUES ('01.01', 'Cassa', 1, 1, NULL, NULL, 'P', 'N', 'A');
INSERT INTO PianoConti VALUES ('05.01.001', 'Crediti verso clienti', 5, 1, 1, 'C', 'P', 'S', 'A');
INSERT INTO PianoConti VALUES ('60', 'Ricavi', NULL, NULL, NULL, NULL, 'E', 'N', NULL);

-- Models 3 and 40 with rows 1 and 2: GEN_MODELLI_ID restarts with 40.
INSERT INTO ModelliTestata VALUES (3, 'Fattura vendita', 'V', 22, 'S', '2024-03-01 10:00', 'N', 'V');
INSERT INTO ModelliTestata VALUES (40, 'Nota di credito', 'V', NULL, 's', NULL, 'S', NULL);
INSERT INTO ModelliRighe VALUES (1, 3, '05.01.001', 1, 'C', 'D');
INSERT INTO ModelliRighe VALUES (2, 3, '60', 2, NULL, 'A');

INSERT INTO UtilizziIVA VALUES (8, 2025, '2025-03-16', 1500.5, 'Compensazione F24');
INSERT INTO UtilizziIVA VALUES (9, NULL, NULL, NULL, NULL);

-- Customers and suppliers:
--   10: payment condition 2 (exported), account id with trailing blanks, a long memo,
--       agent 30; plain and typographic apostrophes in texts and in the memo;
--   11: payment condition 7 (not exported -> empty line), a blank account id, no VAT
--       code or carrier, a memo that starts with an empty line;
--   12: its agent 40 has an Agenti row but no CliFor row: no link;
--   13: agent 30, payment condition -3;
--   30: the agent itself.
INSERT INTO CliFor (idCliFor, ClienteOFornitore, NomeAbituale, RagioneSociale1, RagioneSociale2,
    Indirizzo, Indirizzo2, CAP, Citta, Provincia, PartitaIVA, CodiceFiscale, Telefono1, Telefono2,
    Fax, FasciaDiPrezzo, Note, Tipo, idCondPag, Vettore1, Vettore2, BancaAppoggio, Annullato,
    "E-Mail", BancaAppoggio2, ABI, CAB, idContoCliente, idContoFornitore, idTabIva,
    SLRagioneSociale1, SLRagioneSociale2, SLIndirizzo, SLIndirizzo2, SLCAP, SLCitta, SLProvincia,
    NoteInFattura, Ritenuta, DNascita, LNascita, PNascita, ResIndirizzo, ResCitta, ResProvincia,
    ScontoAbituale, NoteInPreventivo, SpeseBanca, IgnoraInElencoCliFor, SpeseTrasporto,
    idVettore1, idAgente)
  VALUES (10, 'C', 'Bianchi', 'Bianchi Mario', 'Ferramenta dell''Emilia', 'Via Roma 1', 'Scala B, all’interno', '40100',
    'Bologna', 'BO', '01234567890', 'BNCMRA70A01A944X', '051 111111', NULL, '051 222222', '1',
    'Cliente storico, ‘puntuale’ nei pagamenti: l''ultimo ritardo è del ''98.' || char(13) || char(10)
    || replace(hex(zeroblob(740)), '00', 'ab'),
    'A', 2, 'Trasporti Rossi', NULL, 'Banca di Bologna', 'N', 'mario@example.it', NULL, '01234',
    '05678', '05.01.001   ', NULL, 22, 'Magazzino', NULL, 'Via Larga 5', NULL, '40138', 'Bologna',
    'BO', 'Pagamento anticipato' || char(9) || 'grazie' || char(13) || char(10), 'S', '1970-01-01',
    'Città di Castello', 'PG', 'Via Verdi 2', 'Bologna', 'BO', 5.5, NULL, 2.5, 'N', 10, 5, 30);
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1, Note, idCondPag, Annullato,
    idContoCliente, idContoFornitore, Ritenuta, ScontoAbituale, IgnoraInElencoCliFor, idAgente)
  VALUES (11, 'F', 'Fornitore Verdi', char(13) || char(10) || 'prima riga' || char(13) || char(10)
    || char(13) || char(10) || 'terza riga', 7, 'S', '   ', '40.01', 's', NULL, 'S', NULL);
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1, idAgente)
  VALUES (12, 'C', 'Cliente con agente perso', 40);
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1, idCondPag, idAgente)
  VALUES (13, 'C', 'Neri Anna', -3, 30);
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1, Note)
  VALUES (30, 'F', 'Agente Gialli', '');

-- Agent 30 has its CliFor row; agent 40 has none and is not exported.
INSERT INTO Agenti VALUES (30, 'F', 2.5, 1000, 5000, 10000, NULL, NULL, NULL, NULL, NULL,
                           1, 2, 3, NULL, NULL, NULL, NULL, -0.5);
INSERT INTO Agenti VALUES (40, 'P', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                           NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- Warehouse and print layouts (second transaction).
-- Suppliers 11 and 13 exist (customers and suppliers above); 14 does not.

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
INSERT INTO LinkMagazzinoFornitori VALUES (3, 14, 'A001', 0, 0, 0, 'X', 'N', NULL, NULL);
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

-- Documents and their rows (third transaction).
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1) VALUES (1, 'C', 'Rossi spa');
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1) VALUES (2, 'F', 'Bianchi srl');

-- Condition 1 is exported; headers pointing to 9 travel with an empty idCondPag.

-- Accompanying invoices: 500 is the largest document id of the archive; its SConto 10 is
-- discarded for ScontoAbituale 5; no NColli gives 0. 501 belongs to customer 3, who is
-- missing from CliFor: neither it nor its row 41 is exported.
INSERT INTO TestataFattAcc (idDocumento, idCliFor, Numero, Anno, Data, SConto, ImportoVoci, ImportoTotale,
  idCondPag, BancaAppoggio, BancaAppoggio2, ImportoIVA, Stampato, UltimaModifica, Note1, Note2,
  DescrizioneEstesa, PrezziUnitariIVACompresa, SpeseTrasporto, SpeseBanca, SpeseBolli, PercRitAcconto,
  ImportoRitAcc, ScontoAbituale, idDestinazione, Causale, AspBeni, Peso, NColli, DataPart, OraPart, ACura,
  idVettore1, Porto)
VALUES (500, 1, 7, 2025, '2025-03-04', 10, 100, 122.5, 1, 'Banca', 'Banca2', 22.5, 'S', '2025-03-05', 'Note1',
  'Note2', 'N', 'S', 5.5, 1.25, 2, 20, 4.1, 5, 1, 'Causale', 'AspBeni', 12.5, NULL, '2025-03-06', '08:30',
  'ACura', 5, 'Porto');
INSERT INTO TestataFattAcc (idDocumento, idCliFor, Numero, Anno, idDestinazione) VALUES (501, 3, 8, 2025, 1);

-- Invoices: 10 a credit note of series A with a payment condition that is not exported
-- and a lower-case "s"; 11 and 12 without series and of another year.
INSERT INTO TestataFatture (idDocumento, idCliFor, Numero, Anno, Data, SConto, ImportoVoci, ImportoTotale,
  idCondPag, BancaAppoggio, BancaAppoggio2, ImportoIVA, Stampato, UltimaModifica, DescrizioneEstesa,
  PrezziUnitariIVACompresa, TipoDocumento, SpeseTrasporto, SpeseBanca, SpeseBolli, PercRitAcconto,
  ImportoRitAcc, ABI, CAB, LetteraDopoNumero, ScontoAbituale, idAgente, UsaRitenutaAcconto, GestirePrezziTotali)
VALUES (10, 1, 3, 2025, '2025-02-01', 10, 200, 244, 9, 'Banca', 'Banca2', 44, 's', NULL, 'S', 'N', 'NC', 0, 0,
  0, 0, 0, '01005', '03200', 'A', 5, 4, 'S', 'GestirePrezziTotali');
INSERT INTO TestataFatture (idDocumento, idCliFor, Numero, Anno, TipoDocumento, LetteraDopoNumero)
VALUES (11, 1, 8, 2025, 'FT', NULL);
INSERT INTO TestataFatture (idDocumento, idCliFor, Numero, Anno, TipoDocumento, LetteraDopoNumero)
VALUES (12, 2, 5, 2024, 'FT', 'A');

-- Delivery notes of 2009: series A up to 120, no series up to 15. 200 has no NColli.
INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno, Data, Stampato, UltimaModifica, idFattura, Note1,
  Note2, DescrizioneEstesa, PrezziUnitariIVACompresa, LetteraDopoNumero, idDestinazione, Causale, AspBeni, Peso,
  NColli, DataPart, OraPart, ACura, idVettore1, Porto, DestinazioneInBolla, DDT_RagioneSociale1,
  DDT_RagioneSociale2, DDT_Indirizzo, DDT_Indirizzo2, DDT_CAP, DDT_Citta, DDT_Provincia, FatturareDDT, UMPeso,
  idFattAcc, StampaPrezzi)
VALUES (200, 1, 1, 2009, '2009-01-10', 'S', '2009-01-11', 10, 'Note1', 'Note2', 'N', 'S', 'A', 2, 'Causale',
  'AspBeni', 3.25, NULL, '2009-01-12', '09:00', 'ACura', 5, 'Porto', 'S', 'Rag1', 'Rag2', 'Ind1', 'Ind2',
  '40100', 'Citta', 'BO', 'S', 'kg', 500, 'N');
INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno, LetteraDopoNumero, NColli)
VALUES (201, 1, 120, 2009, 'A', 4);
INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno, LetteraDopoNumero) VALUES (202, 2, 3, 2009, NULL);
INSERT INTO TestataBolle (idDocumento, idCliFor, Numero, Anno, LetteraDopoNumero) VALUES (203, 2, 15, 2009, NULL);

INSERT INTO TestataOrdCli VALUES (20, 1, 4, 2025, '2025-04-01', 2.5, 50, 61, 1, 'Banca', 'Banca2', 11, 'N',
  '2025-04-02', 10, 'Consegna', 'Validita', 'Note1', 'Note2', 'Note3', 'S', 'N', 200, 'S', 'S', '2025-04-03',
  'N', 'S');

-- A quote keeps its own SConto.
INSERT INTO TestataPreventivi VALUES (30, 1, 6, 2025, '2025-05-01', 10, 80, 97.6, NULL, 'Banca', 'Banca2', 17.6,
  'S', NULL, NULL, 'Consegna', 'Validita', 'Note1', 'Note2', 'Note3', 'N', 'S', NULL, 'N', 20);

INSERT INTO TestataDocGen1 VALUES (40, 2, 1, 2025, '2025-06-01', 0, 0, 0, 1, NULL, NULL, 0, 'N', NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'S');

INSERT INTO TestataOrdForn VALUES (20, 2, 2, 2025, '2025-07-01', 1, 10, 12.2, 1, 'Banca', 'Banca2', 2.2, 'S',
  '2025-07-02', 'Note1', 'Note2', 'Note3', 'S', 'N', 'S', 'N');

-- Rows: ids 40, 900 and 12 are the largest of their sections; the row counter ends at
-- 900. Every discount text of interest appears once.
INSERT INTO RigheFattAcc VALUES (40, 500, 1, 'ART1', 'Descrizione', 2, 3, 'pz', 22, 10.5, '10+5');
INSERT INTO RigheFattAcc VALUES (41, 501, 1, 'ART1', 'of a missing customer', 1, 0, 'pz', 22, 1, NULL);
INSERT INTO RigheFatture VALUES (900, 10, 1, 'ART2', 'Dieci', 1, 0, 'pz', 22, 100, '10');
INSERT INTO RigheFatture VALUES (899, 10, 2, 'ART3', 'Piu cinque', 1, 0, 'pz', 22, 100, '+5');
INSERT INTO RigheBolle VALUES (12, 200, 1, 'ART4', 'Tre parti', 3, 0, 'pz', 4, 0, '10+5+2');
INSERT INTO RigheBolle VALUES (11, 200, 2, 'ART5', 'Lettere', 1, 0, 'pz', 4, 0, 'abc');
INSERT INTO RigheBolle VALUES (13, 999, 1, 'ART6', 'of a missing header', 1, 0, 'pz', 4, 0, NULL);
INSERT INTO RigheOrdCli VALUES (5, 20, 1, 'ART7', 'Sconto numerico', 1, 7.5, 'pz', 22, 9.99, NULL);
INSERT INTO RigheOrdCli VALUES (6, 20, 2, 'ART8', 'Nessuno sconto', 1, NULL, NULL, NULL, NULL, NULL);
INSERT INTO RighePreventivi VALUES (7, 30, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '');
INSERT INTO RigheOrdForn VALUES (8, 20, 1, 'ART9', 'Fornitura', 12, 0, 'kg', 22, 1.5, '20+');
INSERT INTO RigheDocGen1 VALUES (9, 40, 1, 'ART1', 'Generico', 2, 0, 'pz', 22, 3.5, '5+5');

-- Counters: the delivery-note and invoice ones are dropped by the importer and rebuilt.
INSERT INTO ProgrDocumenti VALUES (2009, 'B_', 99);
INSERT INTO ProgrDocumenti VALUES (2025, 'F_', 7);
INSERT INTO ProgrDocumenti VALUES (2009, 'OC', 37);
INSERT INTO ProgrDocumenti VALUES (2025, 'IVA_VEND2', 12);
INSERT INTO ProgrDocumenti VALUES (2025, 'STA_GIORN', 40);

-- Prima nota, journal, counters and company data (fourth transaction).
-- Payment condition 1 is delivered; 9 is not, so references to it go out empty.
-- Customer 11 exists; 99 does not.

-- Invoice 15 exists (its customer 99 is gone, so the header itself is not exported);
-- invoice 16 was deleted. Accompanying invoice 30 exists, 31 was deleted.
INSERT INTO TestataFatture (idDocumento, idCliFor, Numero, Anno) VALUES (15, 99, 15, 2009);
INSERT INTO TestataFattAcc (idDocumento, idCliFor, Numero, Anno, idDestinazione) VALUES (30, 11, 3, 2009, 11);

-- 1: posted from invoice 15, which still exists: keeps "F_" and its id. A memo of two
--    lines, a delivered payment condition, VAT progressive 12.
INSERT INTO PrimanotaDocumenti VALUES (1, 15, 'F_', '2009-03-31', '2009-03-30', 'FT 15', 122, 22, 11,
  'Prima riga' || char(13) || char(10) || 'seconda è', 'V', 1, 'S', 4, 'S', 'V', 12, 2009, 'N', 1, 0, 'N', 1, 'N');
-- 2: invoice 16 is gone: "P_" with no id. No document date (takes the registration
--    date), an empty document number ("."), a condition CondPag did not deliver, a
--    customer missing from CliFor (its movements still go out).
INSERT INTO PrimanotaDocumenti VALUES (2, 16, 'F_', '2009-03-31', NULL, '', 50.5, 0, 99,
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

-- Journal headers: 301 and 302 of kind "M" find movements 102 and 104; 303 of kind "g"
-- and 304 of kind "G" need none (one of kind "m" without movements would fail the
-- extractor's pre-check: Access compares the kind case-insensitively). The plain amounts (lire) never reach the target.
INSERT INTO GiornaleTestata VALUES (301, '2009-05-31', 'Incasso FT 15', '01.01', '05.01', 118000, 1, 'M', 2, 4,
  '2009-05-31', 61.005, 'mario');
INSERT INTO GiornaleTestata VALUES (302, '2009-04-02', 'Fattura acc. 30', '05.01', '01.01', 0, 4, 'M', 1, NULL,
  NULL, -10, '');
INSERT INTO GiornaleTestata VALUES (303, '2009-06-01', 'Rettifica', '02.01', '03.01', 0, NULL, 'g', NULL, NULL,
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
