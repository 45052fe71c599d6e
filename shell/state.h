// The program-wide state: one shared record that every routine reads and
// writes, named as the program names its variables (USUACOD, MES, HMAE...).
// The sign-in chain, the period change, the company change and the change of
// user rewrite it in place; no routine keeps a private copy.
//
//   auto& s = vek::st();
//   s.MES = "03"; s.DEBITOS = {};
//
// Text is CP850. Numbered series are arrays indexed by their number (SUM[1]
// is SUM01; index 0 unused). Tests call reset_state() for a fresh program.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/text/text.h"

namespace vek {

class ScreenArea;  // platform/console/console.h

struct State {
  // ---- user and answers --------------------------------------------------
  std::string USUACOD, USUANOM, USUAAUT, USUAENT;
  std::string LPT;
  int PROSIGUE = 1;
  int DE = 0;  // kept for the stored layout; passwords are hashed, not shifted
  std::string ENSA;
  std::string MODU;
  std::string OPCION;
  int BORRASN = 0;
  std::string ESTA;  // this workstation's network name
  std::string BLOQ;  // "Fichero Bloqueado. Inténtelo más tarde"

  // ---- company -------------------------------------------------------------
  std::string CODEMP, NOMEMP, NITC, DIGV, DIRARCEMP, DOMI, PUCA, FORDOC, FORREC, NATU;

  // ---- period and dates ----------------------------------------------------
  std::string ANO;
  int AANO = 0;
  std::string VEKA, MES, MESNOM, VEKM, PERIO, ANOA, ANOB;
  Date OFECHA;
  Amount DEBITOS, CREDITO;
  std::string FECHAA;
  Date VEKF;

  // ---- paths and system table names (backslash form, see shell/paths.h) ----
  std::string DIRSYS = "\\VEKTORA\\SYS\\";
  std::string DIRARC = "\\VEKTORA\\ARC\\";
  std::string DIRRED = " ";
  std::string HMUSUA, HMUSUA2, HMMENU, HMMENU2, HMEMPR, HMEMPR2;
  std::string HMPUCA, HMPUCA1, HMPUCB, HMPUCA2, HMPUCC, HMPUCA3, HMPUCD, HMPUCA4;
  std::string HMAYUDA, HMAYUDA2;  // field-help table: index base, data file

  // Company-year files, set by DIREC (no extension).
  std::string HMAE, HTER, HTE1, HTE2, HCTO, HVRF, HNUM, HCOU, HAXI, HCII, HCHE, HFAC, HINI, HPRE;
  std::string HMAA, HTEA, HMAES, HTERS, HTE1S, HTE2S, HCTOS, HMOVS, HCPDS;
  std::string HMOV, HCPD, HCLC, HCLA;
  // Shared work tables of DIRARC.
  std::string HBAL, HBAM, HBDI, HBAN, HCTA, HUSU, HFAS, HFAT, CAR1, CAR2, CART, HBAP, HCDR, HCOS;

  // ---- colours -------------------------------------------------------------
  std::string CASEO, COLOASEO;
  std::string COLOA = "N/W", COLOB = "W+/B", COLOC = "W/B", COLOD = "W+/B+", COLOF = "R/W",
              COLOI = "W*+/R", COLOJ = "W+", COLOK = "B+", COLON = "N*/W", COLOO = "W/B",
              COLOP = "W+/R*", COLOR = "N/BG", COLOS = "W+/R", COLOV = "W/BG+",
              COLOW = "W*+/R", COLOY = "W/GR+,N/W", COLOZ = "W+/R", COLAA = "N/R",
              COLAB = "N/B";

  // ---- account-code levels (index 1..5) -------------------------------------
  std::array<int, 6> HNIV{0, 1, 2, 4, 6, 8};
  std::array<int, 6> MNIV{0, 2, 3, 5, 7, 9};
  std::array<std::string, 6> HMNI{"", " ", "  ", "    ", "      ", "        "};

  // ---- display pictures ----------------------------------------------------
  std::string DIGS = "9999,999,999,999.99";
  std::string DIGM = "999,999,999,999.99";
  std::string DIGRTE = "999,999,999,999";

  // ---- printer strings and report state ------------------------------------
  std::string L15, L14, L71, L72;
  std::string L = std::string(45, '_');
  int LETRA = 15;
  int IMPARC = 1;  // output destination chosen last; 1 the printer
  int NDEVICE = 0;
  int NFILE = 1;  // number in the name of a statement's PDF file
  std::string NOMARC, ARCH, CFILE, DETA, DETA1;
  int CL = 0;  // report line counter
  std::string HEHA, HEHA1, FHEHA;

  // Report output: the report date the choosers edit (FHEHA holds it as
  // dd/mm/yyyy for FECHALETRA), the third heading line, the calling query's
  // two descriptions and the printer-ready prompt's field.
  Date FECHA;
  std::string DETA2, CONOPC, CONOPC1, OP;
  // The query print chooser's answer (IMPRCONS): 1 "Matriz", 2
  // "Laser/Inyección", 3 "Excell"; VIMP its "N".
  int IMPEXC = 0;
  std::string VIMP;

  // ---- calculator and other defaults ---------------------------------------
  std::string HOP1 = " ", HOP2 = " ", HSIG = "+";
  int HF1 = 5, HC1 = 10, HF2 = 12, HC2 = 35;
  std::string MOSDOINI = "N";
  int DOC3 = 0, CONCOMP = 0, CCCH = 0;
  bool SLINITIALIZED = false;

  // ---- browse and menu state -----------------------------------------------
  std::string MENU;
  int CURS1 = 0, CURS2 = 0;
  std::string WOPA;
  int WOPA1 = 0;  // 1: the browse redraws its page from the current record
  int HKEY = 0;
  int PCURNI = 0;
  std::array<int, 8> PCURC{};
  std::string PRUEBA;
  std::string NPRUEBA;  // caption of the highlighted menu item
  std::string VHELP;
  int FI1 = 0, FI2 = 0, CO1 = 0, CO2 = 0, LI1 = 0, FIL1 = 0, COL1 = 0, FIL2 = 0, COL2 = 0;

  // ---- shared work values between a routine and the routines it calls ------
  std::array<Amount, 14> SUM{}, SUMA{}, MD{}, MC{};
  Amount DEBI, CRED;
  std::string CODI, CODI6, CODICTA, CODITER, CODAUX, CODIGO, CTOS, COSTOS, TERC;
  std::string OPADI;
  Amount RT, RTE;
  std::string RTEP;
  std::string CERO, ALFA, ORDE, V_COMPARA, RTORDEN, RTORDNO;
  int MEDIOS = 1;    // third-party data of the statements: 1 No, 2 Si (EXOGENA)
  int FIN = 0;       // a third party's NIT check digit (DIGITO), and as text
  std::string FINA;
  int NIVEL = 0;
  std::string TITULO;  // " SISTEMA CONTABLE VEKTORA"

  // ---- screen and prompt helpers ---------------------------------------------
  std::string IMP;  // CONTINUAR's answer, "S" or "N"
  int CURS3 = 0;    // record a browse returns to after a dialog
  int WOPA7 = 0;    // second redraw flag of the browses
  // Area under the deletion confirmation, for the caller to put back. A
  // pointer so that this header needs no console.
  std::shared_ptr<ScreenArea> PLUS;

  // ---- code creation dialogs -------------------------------------------------
  std::string MCUENTA;  // name of the account being created
  int WOPA9 = 0;        // 1: the third party / cost-centre browse redraws its page
  std::string SEGUIR;   // the caller's go-on flag; a third party creation sets "N"

  // ---- a journal line, as the capture screens gather it for the posting ----
  std::string OC1, OC2, OC3, OC4;  // class letter, document type, number (5), detail (35)
  std::string PFJ, OREF, PFJC;     // prefix, reference number and its prefix
  std::string NCO;                 // voucher type "01".."99"
  std::string DECR;                // side: "D" debit, anything else credit
  Amount VALOR;                    // the line's amount, zero or positive
  Date HEFEC;                      // a document's second date (DOC3 1)
  std::string NISBAUXI;            // "S": the sub-account has auxiliaries
  int REGTER = 0;                  // the third party's month counter plus 1
  int FRAS = 0;                    // the voucher number
  std::string NOMBRE;              // the third party's name, after a posting

  // ---- voucher entry screens -------------------------------------------------
  int FINCUA = 0;                  // last balance check: 0 balanced, 1 not
  int DIA = 0;                     // day of the voucher date
  std::string TERC1;               // third party right-aligned in 10
  std::string CREADO, CREADO1, CREADOC;  // "N": a level, the third party, the centre missing
  Amount MDD, MCC;                 // running debit and credit of the current voucher
  Amount VALDC;                    // value of the last line, until counted
  Amount RTEANT;                   // last accepted withholding base, proposed by the next check

  // ---- the account panel of the queries and ledgers (MOSTRAR1) ----------------
  // Trimmed names of the class, group, account, sub-account and auxiliary
  // rows found, and of the third party (35 characters); the posting row's
  // balance before the period and after it; its name, or the third party's.
  std::string M_CL, M_GR, M_CU, M_SU, M_AU, M_TE;
  Amount SDOANT, SDOFIN;
  std::string BCONOM;
};

State& st();
void reset_state();

}  // namespace vek
