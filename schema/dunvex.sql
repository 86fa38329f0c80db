-- Legacy archive "Dunvex.mdb": every table and field the migration reads.
-- SQLite DDL whose column types are Access type names; tools/sqlite2mdb turns a
-- database made from it into a Jet 4 file. Flags are Text(1) holding "S"/"N";
-- the few Yes/No fields are real Access booleans, as some archive versions have them.

CREATE TABLE TabellaAspettoBeni (
  idRecord Long,
  Descrizione Text(100),
  PRIMARY KEY (idRecord)
);

CREATE TABLE BancheAppoggio (
  idBanca Long,
  BancaAppoggio Text(50),
  BancaAppoggio2 Text(50),
  ABI Text(5),
  CAB Text(5),
  PRIMARY KEY (idBanca)
);

CREATE TABLE TabellaCausaliTrasporto (
  idRecord Long,
  Descrizione Text(100),
  FatturareDDT Text(1),
  PRIMARY KEY (idRecord)
);

CREATE TABLE CondPag (
  idCondPag Long,
  Descrizione Text(100),
  Giorni1 Integer,
  Giorni2 Integer,
  Giorni3 Integer,
  Giorni4 Integer,
  FineMese1 Text(1),
  FineMese2 Text(1),
  FineMese3 Text(1),
  FineMese4 Text(1),
  Percentuale1 Double,
  Percentuale2 Double,
  Percentuale3 Double,
  Percentuale4 Double,
  RicevutaBancaria Text(1),
  PRIMARY KEY (idCondPag)
);

CREATE TABLE TabellaIVA (
  idTabIva Long,
  Descrizione Text(100),
  Aliquota Double,
  PercDetr Double,
  EsenteNonImponibile "Yes/No",
  EsclusoFuoriCampo Text(1),
  ReverseCharge Text(1),
  Esente Text(1),
  NonImponibile Text(1),
  NonEsposta Text(1),
  IgnoraInElencoCliFor Text(1),
  PRIMARY KEY (idTabIva)
);

CREATE TABLE TabellaProduttori (
  idRecord Long,
  Descrizione Text(100),
  PRIMARY KEY (idRecord)
);

CREATE TABLE TabellaVettori (
  idRecord Long,
  Descrizione Text(100),
  Descrizione2 Text(100),
  Descrizione3 Text(100),
  Descrizione4 Text(100),
  PartitaIVA Text(11),
  IscrizioneAlbo Text(50),
  PRIMARY KEY (idRecord)
);

CREATE TABLE TabellaCDC (
  CDC Text(10),
  Descrizione Text(100),
  PRIMARY KEY (CDC)
);

CREATE TABLE CliFor (
  idCliFor Long,
  ClienteOFornitore Text(1),
  NomeAbituale Text(50),
  RagioneSociale1 Text(50),
  RagioneSociale2 Text(50),
  Indirizzo Text(50),
  Indirizzo2 Text(50),
  CAP Text(5),
  Citta Text(50),
  Provincia Text(2),
  PartitaIVA Text(11),
  CodiceFiscale Text(16),
  Telefono1 Text(50),
  Telefono2 Text(50),
  Fax Text(50),
  FasciaDiPrezzo Text(1),
  Note Memo,
  Tipo Text(1),
  idCondPag Long,
  Vettore1 Text(50),
  Vettore2 Text(50),
  BancaAppoggio Text(50),
  Annullato Text(1),
  "E-Mail" Text(50),
  BancaAppoggio2 Text(50),
  ABI Text(5),
  CAB Text(5),
  idContoCliente Text(20),
  idContoFornitore Text(20),
  idTabIva Long,
  SLRagioneSociale1 Text(50),
  SLRagioneSociale2 Text(50),
  SLIndirizzo Text(50),
  SLIndirizzo2 Text(50),
  SLCAP Text(5),
  SLCitta Text(50),
  SLProvincia Text(2),
  NoteInFattura Text(50),
  Ritenuta Text(1),
  DNascita "Date/Time",
  LNascita Text(50),
  PNascita Text(2),
  ResIndirizzo Text(50),
  ResCitta Text(50),
  ResProvincia Text(2),
  ScontoAbituale Double,
  NoteInPreventivo Text(50),
  SpeseBanca Currency,
  IgnoraInElencoCliFor Text(1),
  SpeseTrasporto Currency,
  idVettore1 Long,
  idAgente Long,
  PRIMARY KEY (idCliFor)
);

CREATE TABLE Agenti (
  idCliFor Long,
  TipoProvvigione Text(1),
  ProvvFissa Currency,
  Fascia1Fin Currency,
  Fascia2Fin Currency,
  Fascia3Fin Currency,
  Fascia4Fin Currency,
  Fascia5Fin Currency,
  Fascia6Fin Currency,
  Fascia7Fin Currency,
  Fascia8Fin Currency,
  Fascia1Provv Double,
  Fascia2Provv Double,
  Fascia3Provv Double,
  Fascia4Provv Double,
  Fascia5Provv Double,
  Fascia6Provv Double,
  Fascia7Provv Double,
  Fascia8Provv Double,
  PRIMARY KEY (idCliFor)
);

CREATE TABLE Magazzino (
  Famiglia Text(10),
  codice Text(20),
  Descrizione Text(100),
  idTabIva Long,
  UM Text(5),
  Giacenza Double,
  QImpegnata Double,
  Ricar1 Double,
  Ricar2 Double,
  Ricar3 Double,
  Ricar4 Double,
  ScortaMinima Double,
  QRiordino Double,
  QConfezione Double,
  Collocazione Text(20),
  Note Memo,
  Note2Descr Text(50),
  idProduttore Long,
  PrezzoListino Currency,
  PrezzoNetto Currency,
  Provvigione Double,
  Barcode Text(20),
  PRIMARY KEY (codice)
);

CREATE TABLE GiornaleMagazzino (
  idGiornaleMagazzino Long,
  codice Text(20),
  Quantita Double,
  DataMovimento "Date/Time",
  DataRegistrazione "Date/Time",
  idCausale Long,
  NDocumento Text(20),
  DataDocumento "Date/Time",
  idCliFor Long,
  PrezzoNetto Currency,
  PRIMARY KEY (idGiornaleMagazzino)
);

CREATE TABLE LinkMagazzinoFornitori (
  idMagazzinoFornitori Long,
  idCliFor Long,
  CodiceArticolo Text(20),
  Sc1 Double,
  Sc2 Double,
  Sc3 Double,
  CodPForn Text(20),
  Preferenziale Text(1),
  UltimoCarico "Date/Time",
  PrezzoNetto Currency,
  PRIMARY KEY (idMagazzinoFornitori)
);

CREATE TABLE DistinteMagazzino (
  idDistinte Long,
  Sequenza Text(10),
  CodPadre Text(20),
  CodFiglio Text(20),
  Quantita Double,
  PRIMARY KEY (idDistinte)
);

CREATE TABLE StampaPersonalizzata (
  idRecord Long,
  TipoDocumento Text(20),
  TestataRighe Text(1),
  NumeroOrdine Integer,
  Descrizione Text(100),
  x Double,
  y Double,
  X2 Double,
  Y2 Double,
  InUso Text(1),
  InUso2 Text(1),
  InizioFine Text(1),
  InizioFine2 Text(1),
  Lung Integer,
  Lung2 Integer,
  Numerico Text(1),
  PRIMARY KEY (idRecord)
);

CREATE TABLE StampaPersonalizzata2 (
  TipoDocumento Text(20),
  InizioRighe Double,
  InizioRighe2 Double,
  FineRighe Double,
  FineRighe2 Double,
  PRIMARY KEY (TipoDocumento)
);

CREATE TABLE DatiAzienda (
  RagioneSociale1 Text(50),
  RagioneSociale2 Text(50),
  PartitaIVA Text(11),
  Indirizzo Text(50),
  CAP Text(5),
  Citta Text(50),
  Provincia Text(2),
  IVATrimestraleMensile Text(1),
  ModelloFatturazione Integer,
  UltLiqIVADefNumero Integer,
  ModelloNotaAccredito Integer,
  UltLiqIVADefAnno Integer,
  CreditoPrecedente Currency,
  IVAProRata Double,
  DebitoPrecedente Currency,
  CDC Text(1),
  BollatiNonPreintestati Text(1),
  IntestazioneGiornale Text(50),
  IntestazioneIvaAcquisti Text(50),
  IntestazioneIvaVendite Text(50),
  IntestazioneCorrispettivi Text(50),
  NRegistriIVA Integer,
  NRegistroIVAProRata Integer,
  idContoRDA Text(20),
  ReverseCharge Text(1),
  RCRegIVA Integer,
  RCDescrVendita Text(50),
  RCDescrVenditaIncasso Text(50),
  RCDescrSenzaIVA Text(50),
  RCidConto Text(20),
  RCidContoCliente Text(20),
  RCidCliFor Long,
  RCidContoIVAVendite Text(20),
  ECF_PersonaFisica Text(1),
  ECF_CodiceFiscale Text(16),
  ECF_Cognome Text(50),
  ECF_Nome Text(50),
  ECF_Sesso Text(1),
  ECF_DataNascita "Date/Time",
  ECF_ComuneNascita Text(50),
  ECF_ProvNascita Text(2),
  ECF_Denominazione Text(50),
  ECF_ComuneSedeLegale Text(50),
  ECF_ProvSedeLegale Text(2),
  ECF_CodFiscSoggObbligato Text(50),
  ECF_CodFiscIntermediario Text(50),
  ECF_NCAFIntermediario Text(5),
  ECF_ImpegnoATrasmettere Text(1),
  ECF_DataImpegno "Date/Time",
  ECF_CodiceAttivita Text(6),
  ECF_Telefono Text(50),
  ECF_Fax Text(50),
  ECF_EMail Text(50),
  ECF_Forma Text(2),
  CodIVASpBancEsenti Integer,
  ContoSpeseBancarie Text(20),
  ContoSpeseTrasporto Text(20)
);

CREATE TABLE TestataFattAcc (
  idDocumento Long,
  idCliFor Long,
  Numero Long,
  Anno Integer,
  Data "Date/Time",
  SConto Double,
  ImportoVoci Currency,
  ImportoTotale Currency,
  idCondPag Long,
  BancaAppoggio Text(50),
  BancaAppoggio2 Text(50),
  ImportoIVA Currency,
  Stampato Text(1),
  UltimaModifica "Date/Time",
  Note1 Text(50),
  Note2 Text(50),
  DescrizioneEstesa Text(1),
  PrezziUnitariIVACompresa Text(1),
  SpeseTrasporto Currency,
  SpeseBanca Currency,
  SpeseBolli Currency,
  PercRitAcconto Double,
  ImportoRitAcc Currency,
  ScontoAbituale Double,
  idDestinazione Long,
  Causale Text(40),
  AspBeni Text(40),
  Peso Double,
  NColli Integer,
  DataPart "Date/Time",
  OraPart Text(5),
  ACura Text(20),
  idVettore1 Long,
  Porto Text(20),
  PRIMARY KEY (idDocumento)
);

CREATE TABLE RigheFattAcc (
  idRigaDocumento Long,
  idDocumento Long,
  NumeroRiga Long,
  codice Text(20),
  Descrizione Text(100),
  Quantita Double,
  SConto Double,
  UM Text(5),
  idTabIva Long,
  Prezzo Currency,
  ScontoTxt Text(20),
  PRIMARY KEY (idRigaDocumento)
);

CREATE TABLE TestataFatture (
  idDocumento Long,
  idCliFor Long,
  Numero Long,
  Anno Integer,
  Data "Date/Time",
  SConto Double,
  ImportoVoci Currency,
  ImportoTotale Currency,
  idCondPag Long,
  BancaAppoggio Text(50),
  BancaAppoggio2 Text(50),
  ImportoIVA Currency,
  Stampato Text(1),
  UltimaModifica "Date/Time",
  DescrizioneEstesa Text(1),
  PrezziUnitariIVACompresa Text(1),
  TipoDocumento Text(2),
  SpeseTrasporto Currency,
  SpeseBanca Currency,
  SpeseBolli Currency,
  PercRitAcconto Double,
  ImportoRitAcc Currency,
  ABI Text(5),
  CAB Text(5),
  LetteraDopoNumero Text(2),
  ScontoAbituale Double,
  idAgente Long,
  UsaRitenutaAcconto Text(1),
  GestirePrezziTotali Text(50),
  PRIMARY KEY (idDocumento)
);

CREATE TABLE RigheFatture (
  idRigaDocumento Long,
  idDocumento Long,
  NumeroRiga Long,
  codice Text(20),
  Descrizione Text(100),
  Quantita Double,
  SConto Double,
  UM Text(5),
  idTabIva Long,
  Prezzo Currency,
  ScontoTxt Text(20),
  PRIMARY KEY (idRigaDocumento)
);

CREATE TABLE TestataBolle (
  idDocumento Long,
  idCliFor Long,
  Numero Long,
  Anno Integer,
  Data "Date/Time",
  Stampato Text(1),
  UltimaModifica "Date/Time",
  idFattura Long,
  Note1 Text(50),
  Note2 Text(50),
  DescrizioneEstesa Text(1),
  PrezziUnitariIVACompresa Text(1),
  LetteraDopoNumero Text(2),
  idDestinazione Long,
  Causale Text(40),
  AspBeni Text(40),
  Peso Double,
  NColli Integer,
  DataPart "Date/Time",
  OraPart Text(5),
  ACura Text(20),
  idVettore1 Long,
  Porto Text(20),
  DestinazioneInBolla Text(1),
  DDT_RagioneSociale1 Text(50),
  DDT_RagioneSociale2 Text(50),
  DDT_Indirizzo Text(50),
  DDT_Indirizzo2 Text(50),
  DDT_CAP Text(5),
  DDT_Citta Text(50),
  DDT_Provincia Text(2),
  FatturareDDT Text(1),
  UMPeso Text(5),
  idFattAcc Long,
  StampaPrezzi Text(1),
  PRIMARY KEY (idDocumento)
);

CREATE TABLE RigheBolle (
  idRigaDocumento Long,
  idDocumento Long,
  NumeroRiga Long,
  codice Text(20),
  Descrizione Text(100),
  Quantita Double,
  SConto Double,
  UM Text(5),
  idTabIva Long,
  Prezzo Currency,
  ScontoTxt Text(20),
  PRIMARY KEY (idRigaDocumento)
);

CREATE TABLE TestataOrdCli (
  idDocumento Long,
  idCliFor Long,
  Numero Long,
  Anno Integer,
  Data "Date/Time",
  SConto Double,
  ImportoVoci Currency,
  ImportoTotale Currency,
  idCondPag Long,
  BancaAppoggio Text(50),
  BancaAppoggio2 Text(50),
  ImportoIVA Currency,
  Stampato Text(1),
  UltimaModifica "Date/Time",
  idFattura Long,
  ConsegnaPrevista Text(50),
  ValiditaOfferta Text(50),
  Note1 Text(50),
  Note2 Text(50),
  Note3 Text(50),
  StampaNote Text(1),
  DescrizioneEstesa Text(1),
  idBolla Long,
  PrezziUnitariIVACompresa Text(1),
  Evaso Text(1),
  DataEvasione "Date/Time",
  IgnoraBolleFatture Text(1),
  Impegnato Text(1),
  PRIMARY KEY (idDocumento)
);

CREATE TABLE RigheOrdCli (
  idRigaDocumento Long,
  idDocumento Long,
  NumeroRiga Long,
  codice Text(20),
  Descrizione Text(100),
  Quantita Double,
  SConto Double,
  UM Text(5),
  idTabIva Long,
  Prezzo Currency,
  ScontoTxt Text(20),
  PRIMARY KEY (idRigaDocumento)
);

CREATE TABLE TestataPreventivi (
  idDocumento Long,
  idCliFor Long,
  Numero Long,
  Anno Integer,
  Data "Date/Time",
  SConto Double,
  ImportoVoci Currency,
  ImportoTotale Currency,
  idCondPag Long,
  BancaAppoggio Text(50),
  BancaAppoggio2 Text(50),
  ImportoIVA Currency,
  Stampato Text(1),
  UltimaModifica "Date/Time",
  idFattura Long,
  ConsegnaPrevista Text(50),
  ValiditaOfferta Text(50),
  Note1 Text(50),
  Note2 Text(50),
  Note3 Text(50),
  StampaNote Text(1),
  DescrizioneEstesa Text(1),
  idBolla Long,
  PrezziUnitariIVACompresa Text(1),
  idOrdCli Long,
  PRIMARY KEY (idDocumento)
);

CREATE TABLE RighePreventivi (
  idRigaDocumento Long,
  idDocumento Long,
  NumeroRiga Long,
  codice Text(20),
  Descrizione Text(100),
  Quantita Double,
  SConto Double,
  UM Text(5),
  idTabIva Long,
  Prezzo Currency,
  ScontoTxt Text(20),
  PRIMARY KEY (idRigaDocumento)
);

CREATE TABLE TestataDocGen1 (
  idDocumento Long,
  idCliFor Long,
  Numero Long,
  Anno Integer,
  Data "Date/Time",
  SConto Double,
  ImportoVoci Currency,
  ImportoTotale Currency,
  idCondPag Long,
  BancaAppoggio Text(50),
  BancaAppoggio2 Text(50),
  ImportoIVA Currency,
  Stampato Text(1),
  UltimaModifica "Date/Time",
  idFattura Long,
  ConsegnaPrevista Text(50),
  ValiditaOfferta Text(50),
  Note1 Text(50),
  Note2 Text(50),
  Note3 Text(50),
  StampaNote Text(1),
  DescrizioneEstesa Text(1),
  idBolla Long,
  PrezziUnitariIVACompresa Text(1),
  Scaricato Text(1),
  PRIMARY KEY (idDocumento)
);

CREATE TABLE RigheDocGen1 (
  idRigaDocumento Long,
  idDocumento Long,
  NumeroRiga Long,
  codice Text(20),
  Descrizione Text(100),
  Quantita Double,
  SConto Double,
  UM Text(5),
  idTabIva Long,
  Prezzo Currency,
  ScontoTxt Text(20),
  PRIMARY KEY (idRigaDocumento)
);

CREATE TABLE TestataOrdForn (
  idDocumento Long,
  idCliFor Long,
  Numero Long,
  Anno Integer,
  Data "Date/Time",
  SConto Double,
  ImportoVoci Currency,
  ImportoTotale Currency,
  idCondPag Long,
  BancaAppoggio Text(50),
  BancaAppoggio2 Text(50),
  ImportoIVA Currency,
  Stampato Text(1),
  UltimaModifica "Date/Time",
  Note1 Text(50),
  Note2 Text(50),
  Note3 Text(50),
  StampaNote Text(1),
  DescrizioneEstesa Text(1),
  PrezziUnitariIVACompresa Text(1),
  Caricato Text(1),
  PRIMARY KEY (idDocumento)
);

CREATE TABLE RigheOrdForn (
  idRigaDocumento Long,
  idDocumento Long,
  NumeroRiga Long,
  codice Text(20),
  Descrizione Text(100),
  Quantita Double,
  SConto Double,
  UM Text(5),
  idTabIva Long,
  Prezzo Currency,
  ScontoTxt Text(20),
  PRIMARY KEY (idRigaDocumento)
);

CREATE TABLE ProgrDocumenti (
  Anno Integer,
  TipoDocumento Text(20),
  Progressivo Long,
  PRIMARY KEY (Anno, TipoDocumento)
);

CREATE TABLE EserciziContabili (
  Anno Integer,
  DataIni "Date/Time",
  DataFin "Date/Time",
  UltimaStampaGiornale "Date/Time",
  ChiusoContoEconomico Text(1),
  ChiusoStatoPatrimoniale Text(1),
  PRIMARY KEY (Anno)
);

CREATE TABLE EserciziIva (
  Anno Integer,
  DataIni "Date/Time",
  DataFin "Date/Time",
  UltimaStampaAcquisti "Date/Time",
  UltimaStampaVendite "Date/Time",
  UltimaStampaCorrispettivi "Date/Time",
  CreditoPrec Currency,
  DebitoPrec Currency,
  ArrotPrec Currency,
  UltimaStampaLiquidazioneIVA "Date/Time",
  PRIMARY KEY (Anno)
);

CREATE TABLE PianoConti (
  idConto Text(20),
  Descrizione Text(100),
  Conto Integer,
  SConto Integer,
  SSConto Integer,
  ClienteFornitore Text(50),
  Tipo Text(1),
  IgnoraInSituazioneContabile Text(1),
  Tipo2 Text(1),
  PRIMARY KEY (idConto)
);

CREATE TABLE ModelliTestata (
  idModello Long,
  Descrizione Text(100),
  TipoIVA Text(1),
  idTabIva Long,
  Scadenze Text(1),
  UltimaModifica Text(50),
  NotaAccredito Text(1),
  TipoIVARiferimento Text(1),
  PRIMARY KEY (idModello)
);

CREATE TABLE ModelliRighe (
  idRiga Long,
  idModello Long,
  idConto Text(20),
  NumeroRiga Long,
  Tipo Text(1),
  DareAvere Text(1),
  PRIMARY KEY (idRiga)
);

CREATE TABLE UtilizziIVA (
  idRiga Long,
  Anno Integer,
  Data "Date/Time",
  Importo Currency,
  Descrizione Text(100),
  PRIMARY KEY (idRiga)
);

CREATE TABLE PrimanotaDocumenti (
  idPrimanota Long,
  idDocumento Long,
  CreatoDa Text(2),
  DataRegistrazione "Date/Time",
  DataDocumento "Date/Time",
  NDocumento Text(20),
  ImportoTotale Currency,
  ImportoIVA Currency,
  idCliFor Long,
  Note Memo,
  Tipo Text(1),
  idCondPag Long,
  Saldato Text(1),
  idModello Long,
  Scadenze Text(1),
  TipoIVA Text(1),
  ProgrIVA Double,
  EsercizioIVA Integer,
  NotaAccredito Text(1),
  NRegistroIVA Byte,
  ImpNonSoggRitenuta Currency,
  NotaAccreditoAnniPrecedenti Text(1),
  ComunicazioneIVA Integer,
  NoleggioLeasing Text(1),
  PRIMARY KEY (idPrimanota)
);

CREATE TABLE PrimanotaMovimenti (
  idMovimento Long,
  idPrimanota Long,
  DataScadenza "Date/Time",
  Importo Currency,
  DataMovimento "Date/Time",
  LinkGiornaleTestata Long,
  StampatoRIBA Text(1),
  PRIMARY KEY (idMovimento)
);

CREATE TABLE PrimanotaIva (
  idRegistrazione Long,
  idPrimanota Long,
  idTabIva Long,
  Imponibile Currency,
  ImportoIVA Currency,
  nOrdine Byte,
  NRegistroIVA Byte,
  PRIMARY KEY (idRegistrazione)
);

CREATE TABLE GiornaleTestata (
  idTestata Long,
  DataArticolo "Date/Time",
  Descrizione Text(100),
  ContoDare Text(20),
  ContoAvere Text(20),
  Importo Currency,
  idPrimanota Long,
  Tipo Text(1),
  LinkPrimanotaMovimenti Long,
  idModello Long,
  DataCompetenza "Date/Time",
  ImportoEuro Currency,
  NomeUtente Text(30),
  PRIMARY KEY (idTestata)
);

CREATE TABLE GiornaleRighe (
  idRiga Long,
  idTestata Long,
  idConto Text(20),
  ImportoDare Currency,
  ImportoAvere Currency,
  NumeroRiga Long,
  Descrizione Text(100),
  idCliFor Long,
  ImportoDareEuro Currency,
  ImportoAvereEuro Currency,
  CDC Text(10),
  PRIMARY KEY (idRiga)
);
