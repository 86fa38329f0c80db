-- Legacy documents, each chosen to show one edge case of the export and the import (see
-- the tests for what each one proves). Text fields mostly hold a short form of their
-- own name, so that a field written on the wrong line shows in the golden text.

INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1) VALUES (1, 'C', 'Rossi spa');
INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1) VALUES (2, 'F', 'Bianchi srl');

-- Condition 1 is exported; headers pointing to 9 travel with an empty idCondPag.
INSERT INTO CondPag (idCondPag, Descrizione) VALUES (1, 'Rimessa diretta');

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
INSERT INTO TestataFattAcc (idDocumento, idCliFor, Numero, Anno) VALUES (501, 3, 8, 2025);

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

-- Counters: the delivery-note and invoice ones are dropped by the importer and rebuilt.
INSERT INTO ProgrDocumenti VALUES (2009, 'B_', 99);
INSERT INTO ProgrDocumenti VALUES (2025, 'F_', 7);
INSERT INTO ProgrDocumenti VALUES (2009, 'OC', 37);
INSERT INTO ProgrDocumenti VALUES (2025, 'IVA_VEND2', 12);
INSERT INTO ProgrDocumenti VALUES (2025, 'STA_GIORN', 40);
