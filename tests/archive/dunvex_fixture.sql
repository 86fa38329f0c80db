-- A small legacy archive for the archive engine's tests, loaded on top of
-- schema/dunvex.sql and written as Jet 4 by sqlite2mdb. Each row is here for a reason
-- given beside it.

INSERT INTO CliFor (idCliFor, ClienteOFornitore, RagioneSociale1, idAgente, Note, DNascita) VALUES
  (1, 'C', 'Rossi Mario', 10, 'Cliente storico
seconda riga', '1948-12-08'),                                       -- memo with a line break; date before 1970
  (2, 'C', 'Bianchi & Figli', NULL, NULL, NULL),                     -- no agent: dropped by the agent chain
  (10, 'A', 'Verdi Agente', NULL, '', NULL),                          -- the agent; empty memo is not Null
  (11, 'F', 'Fornitore Società', NULL, NULL, '2099-06-30 13:45:10');  -- supplier; accented text; late date

INSERT INTO Agenti (idCliFor, ProvvFissa) VALUES
  (10, 12.3456),   -- Currency keeps four decimals
  (99, 0);         -- no CliFor row: dropped by "Agenti INNER JOIN CliFor"

INSERT INTO Magazzino (codice, Descrizione, Giacenza, Collocazione, Barcode, PrezzoListino) VALUES
  ('ART1', 'Vite', 1.5, '1', '8001234567890', 0.1),
  ('ART2', 'Dado', -2, '12', '', 922337203685.4775),  -- empty barcode: LEN = 0; a large Currency
  ('ART3', 'Rondella', 0, 'A1', NULL, NULL),          -- Null barcode: LEN is Null
  ('ART4', 'Perno', 0, '1', 'X', NULL);               -- same location as ART1: DISTINCT folds it

INSERT INTO GiornaleMagazzino (idGiornaleMagazzino, codice, Quantita, DataMovimento) VALUES
  (1, 'art1', 3, '2004-02-29'),   -- lower case: joins ART1 as Access does
  (2, 'ART2', 1, '2004-03-01'),
  (3, 'NOPE', 1, '2004-03-02');   -- no such item: dropped

INSERT INTO LinkMagazzinoFornitori (idMagazzinoFornitori, idCliFor, CodiceArticolo, Preferenziale) VALUES
  (1, 11, 'ART1', 'S'),
  (2, 11, 'art1', 'N'),   -- same item and supplier once more (other case): pre-check 2 lists ART1
  (3, 11, 'ART2', 'S'),
  (4, 1, 'ART2', 'N'),    -- same item, another supplier: not a duplicate
  (5, 999, 'ART3', 'N');  -- unknown supplier: dropped by the export chain

INSERT INTO TestataFattAcc (idDocumento, idCliFor, Numero, Anno, Data, idDestinazione) VALUES
  (1, 1, 1, 2004, '2004-01-10', 2),
  (2, 1, 2, 2004, '2004-01-11', NULL),   -- no destination: pre-check 3 lists it
  (3, 999, 3, 2004, '2004-01-12', 555);  -- unknown customer and destination: dropped; pre-check 3 lists it

INSERT INTO RigheFattAcc (idRigaDocumento, idDocumento, NumeroRiga, codice, Quantita, Prezzo) VALUES
  (1, 1, 1, 'ART1', 2, 10),
  (2, 2, 1, 'ART2', 1, 5),
  (3, 3, 1, 'ART1', 1, 5);  -- header of an unknown customer: dropped

INSERT INTO TestataFatture (idDocumento, idCliFor, Numero, Anno, Data) VALUES
  (7, 1, 1, 2004, '2004-05-05');

INSERT INTO PrimanotaDocumenti (idPrimanota, idDocumento, CreatoDa, idCliFor, TipoIVA, NRegistroIVA) VALUES
  (1, 7, 'F_', 1, 'V', 1),
  (2, 8, 'F_', NULL, 'C', 1),   -- no customer, kind C: kept
  (3, NULL, 'P_', NULL, 'A', 2), -- no customer, other kind: dropped
  (4, NULL, 'P_', 11, 'c', 1);

INSERT INTO PrimanotaMovimenti (idMovimento, idPrimanota, Importo, LinkGiornaleTestata, StampatoRIBA) VALUES
  (1, 1, 100, 1, 'S'),
  (2, 2, 50, 2, 'N'),
  (3, 3, 25, 3, 'N');

INSERT INTO TabellaIVA (idTabIva, Descrizione, Aliquota, EsenteNonImponibile) VALUES
  (1, 'Esente art. 10', 0, 1),
  (2, 'Ordinaria', 22, 0);

INSERT INTO PrimanotaIva (idRegistrazione, idPrimanota, Imponibile) VALUES
  (1, 1, 100), (2, 3, 10);

INSERT INTO GiornaleTestata (idTestata, idPrimanota, Tipo, LinkPrimanotaMovimenti, DataCompetenza) VALUES
  (1, 1, 'M', 1, '2004-01-31'),
  (2, 2, 'M', 7, '2004-02-15'),   -- link without movement: pre-check 4 fails with this date
  (3, 3, 'm', NULL, '2004-03-31'), -- lower-case kind, no link: also without movement
  (4, 3, 'G', NULL, '2004-04-30');

INSERT INTO DatiAzienda (RagioneSociale1, ECF_Fax) VALUES ('Ditta di prova', '0123456');
