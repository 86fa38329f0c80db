-- Legacy rows of the master-data and accounting-structure sections, each chosen to show
-- one edge case of the export and the import (see the tests for what each one proves).

-- Negative and positive ids: the sequence restarts with the largest, 3.
INSERT INTO TabellaAspettoBeni VALUES (-1, 'Sfuso');
INSERT INTO TabellaAspettoBeni VALUES (3, 'Scatole');

-- BancheAppoggio stays empty: count 0, sequence restarted with 0.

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
--       agent 30;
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
  VALUES (10, 'C', 'Bianchi', 'Bianchi Mario', 'Ferramenta', 'Via Roma 1', 'Scala B', '40100',
    'Bologna', 'BO', '01234567890', 'BNCMRA70A01A944X', '051 111111', NULL, '051 222222', '1',
    'Cliente storico.' || char(13) || char(10) || replace(hex(zeroblob(740)), '00', 'ab'),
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
