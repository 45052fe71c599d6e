// The menu tree as installed: every entry routine of the program, grouped as
// the books are kept, with the rights of each user level.
//
// Levels (VEKAUTO01..05), from most to least trusted; a right of a level
// implies the same right for every level above it:
//   1 administrator   everything, users, rights and the audit log included
//   2 head accountant everything but users, rights and the audit log:
//                     companies, chart templates, month locks, year-end close,
//                     opening balances, maintenance, backup and restore
//   3 bookkeeper      entry of vouchers and documents, bank reconciliation,
//                     the catalogues of the company-year, budget, every report
//   4 reader          queries, books, statements and listings; no entry
//   5 operator        the month's and the year's queries only
// Everybody may change user, use the calculator and the screen saver, read
// the about box and leave.
//
// Windows cascade from the main menu at row 3, column 1, with sub-windows
// at columns 20 and 40: each has a higher code than the window it opens
// from, so going back to a lower code shades the window left behind.
#include "install/menu_tree.h"

#include "platform/text/text.h"

namespace vek::install {
namespace {

// One character for each level, level 1 leftmost, and exactly five of them: menu_problems reports
// any other length or letter on rows marked "H". Besides the items open to everybody, add() gives
// this value to each window's header row, so narrowing it would change the headers too.
constexpr const char* kAll = "AAAAA";
// Levels 1 to 4; only the operator is left out. Each of these strings is a run of "A" followed by
// "N", which is what makes a level's right hold for the levels above it. A value such as "ANANN"
// would break that, and menu_problems would still accept it.
constexpr const char* kRead = "AAAAN";
// Equal to kAll today but used only for the query items of windows 011 and 012 and for the openers
// that lead to them. Changing it here moves the queries alone and leaves the header rows, the
// calculator and the way out as they are.
constexpr const char* kQuery = kAll;
// Levels 1 to 3. An opener needs rights at least as wide as the widest item behind it: window 003
// holds only kWork items and is opened with kWork, while 002 is opened with kRead because some of
// its items are kRead.
constexpr const char* kWork = "AAANN";
// Levels 1 and 2. Window 009 and the window 021 below it use this value for all their items and
// for both openers, so widening a single item there also calls for widening the openers on the way
// to it.
constexpr const char* kBoss = "AANNN";
// Level 1 alone. Items with this value sit in windows whose openers are wider, so the restriction
// rests on the item's own rights and not on the window around it.
constexpr const char* kAdmin = "ANNNN";

// An item runs a routine (action) or opens a window (opener).
struct Item {
  // UTF-8 text, at most 30 characters once converted. All the text fields here are plain pointers
  // to string literals, which live as long as the program, so an Item can be copied and returned
  // freely.
  const char* caption;
  // The first character decides in add() whether the row is an action, so the field must point to
  // a string and cannot be null. The name must also fit the field VEKMODU, or both menu_problems
  // and write_menu refuse it.
  const char* routine;  // "" for an opener
  // Empty for an action, where add() writes the code of the item's own window as the target
  // instead. For an opener it must be the code of a window that has rows, or "000" to leave the
  // program.
  const char* window;   // the window an opener opens
  // One of the five-letter constants above. It is copied unchanged into the row, and write_menu
  // spreads it over the five level fields.
  const char* rights;
  // UTF-8 as well, and converted when the row is written. An empty text is allowed: write_menu
  // then skips the memo field.
  const char* help;
};

// All four parameters have the same type, so the compiler cannot catch a mix-up. Passing a window
// code here, as in act("X", "002", ...), gives an action that runs a routine named "002", and
// menu_problems finds nothing wrong with its target because that is the item's own window.
Item act(const char* caption, const char* routine, const char* rights, const char* help) {
  return {caption, routine, "", rights, help};
}
// The second argument is a window code and the routine stays empty, which is how add() recognises
// an opener. A routine name passed here by mistake ends up as the target, and menu_problems
// reports that it is no window.
Item opens(const char* caption, const char* window, const char* rights, const char* help) {
  return {caption, "", window, rights, help};
}

// One window as it is written by hand; add() turns it into rows and works out the orders, the
// geometry and the ring. The checks have a different type of the same name, and the two do not
// clash only because each sits in the unnamed namespace of its own source file.
struct Window {
  // Three characters, and different for each window: rows are told apart by window code plus
  // order, so a second window with the same code would repeat "01", "02" and so on.
  const char* code;
  // Becomes the caption of the header row and has the same limit of 30 characters. The opener in
  // the parent window carries its own copy of the text, so a change of name has to be made in both
  // places.
  const char* caption;
  // Each is written as two digits in the geometry. The top plus the number of items may not exceed
  // 23, and the left column may not exceed 48, since the window is 32 columns wide on a screen of
  // 80.
  int top, left;
  // The code of the window whose opener leads here, stored as the header's target. menu_problems
  // checks only that such a window exists, not that it really holds the opener, so moving an
  // opener to another window means changing this by hand.
  const char* parent;
  // The position in the list gives the order: the first item becomes "02", the twelfth "13".
  // Inserting or moving an item renumbers those after it and rebuilds the ring, so no order is
  // written by hand.
  std::vector<Item> items;
};

// The header, then the items in order "02".. with Down and Up closing the ring.
void add(std::vector<MenuRow>& rows, const Window& w) {
  // A window without items gives a header with count "00" and no further rows; the loop below does
  // not run, so the remainders by n cannot divide by zero.
  const int n = static_cast<int>(w.items.size());
  // The geometry packs top, left and count: window 002 at row 4, column 20 with 12 items gives
  // "042012". The count comes from the list itself, so it cannot drift from the items as
  // menu_problems would report. Values follow the field order of MenuRow, and the header has no
  // neighbours because it stays outside the ring.
  rows.push_back({w.caption, w.code, "01", "H", strzero(w.top, 2) + strzero(w.left, 2) + strzero(n, 2),
                  w.parent, "", "", kAll, ""});
  for (int i = 0; i < n; ++i) {
    const Item& it = w.items[i];
    // An action gets its own window as target, and that equality is how menu_problems knows an
    // action when it asks for a routine. An opener aimed at its own window would therefore be
    // reported as an action without a routine.
    const bool action = *it.routine != '\0';
    // The remainders close the ring over orders starting at 2. With three items the first has "03"
    // below and "04" above, and the last has "02" below and "03" above; a single item points to
    // itself both ways. Adding n before subtracting 1 matters: for the first item -1 % n would be
    // -1 in C++ and give "01", the header.
    rows.push_back({it.caption, w.code, strzero(i + 2, 2), "H", it.routine,
                    action ? w.code : it.window, strzero((i + 1) % n + 2, 2),
                    strzero((i + n - 1) % n + 2, 2), it.rights, it.help});
  }
}

// Builds the whole tree anew on each call, in an order that matters only for the order of the
// stored rows. A new window takes an entry here with its parent's code and an opens() item in that
// parent. Windows 009 and 010 reach furthest down, both to row 22 (11 + 11 and 12 + 10), so each
// has room for one more item at its present top.
std::vector<Window> windows() {
  // The root's parent and its last item both name "000", which has no entry in this list because
  // it has no header marked "H". menu_rows() supplies its row, and without that row both
  // references would be reported as no window.
  return {
      {"001", "MENU PRINCIPAL", 3, 1, "000",
       {opens("ARCHIVOS Y CATALOGOS", "002", kRead, "Empresas, plan de cuentas, terceros, centros de costo y sus listados."),
        opens("CAPTURA DE DATOS", "003", kWork, "Comprobantes de diario por tipo e interfases de otros sistemas."),
        opens("CONSULTAS Y LIBROS", "004", kQuery, "Consultas del movimiento, libros auxiliares y libros oficiales."),
        opens("ESTADOS FINANCIEROS", "005", kRead, "Balances generales, estados de resultados y balances de prueba."),
        opens("DOCUMENTOS Y BANCOS", "006", kWork, "Facturas, recibos, egresos con cheque y conciliación bancaria."),
        opens("COSTOS Y PRESUPUESTO", "007", kRead, "Informes de centros de costo y presupuesto."),
        opens("TERCEROS Y RETENCIONES", "008", kRead, "Cartera, cuentas por pagar y certificados de retención."),
        opens("CIERRE Y MANTENIMIENTO", "009", kBoss, "Saldos iniciales, cierre del año, ajustes, reparaciones y copias."),
        opens("UTILIDADES", "010", kAll, "Usuarios, seguridad, calculadora y otras utilidades."),
        opens("FIN DEL PROGRAMA", "000", kAll, "Termina VEKTORA.")}},

      {"002", "ARCHIVOS Y CATALOGOS", 4, 20, "001",
       {act("CATALOGO DE EMPRESAS", "V96EMP1", kBoss, "Crea empresas y sus archivos del año, cambia claves y datos."),
        act("CAMBIO DE EMPRESA", "V96EMP2", kRead, "Trabajar en otra empresa sin salir del programa."),
        act("LISTADO DE EMPRESAS", "V96EMP3", kRead, "Reporte del catálogo de empresas."),
        act("CATALOGO DE CUENTAS", "V96CAT0", kWork, "Plan de cuentas de la empresa con sus saldos."),
        act("CATALOGO DE TERCEROS", "V96CAT1", kWork, "Terceros de la empresa: NIT, nombre, dirección."),
        act("CATALOGO DE COSTOS", "V96CAT2", kWork, "Centros de costo de la empresa."),
        act("PLANES DE CUENTAS (PUC)", "V96CAT3", kAdmin, "Plantilla del plan de cuentas oficial de la empresa."),
        act("COMPROBANTES DE DIARIO", "V96CAT4", kWork, "Tipos de comprobante del periodo y traslados."),
        act("LISTADO PLAN DE CUENTAS", "V96REPA", kRead, "Listado del plan de cuentas por niveles."),
        act("LISTADO DE TERCEROS", "V96REPB", kRead, "Listado de terceros."),
        act("LISTADO CENTROS DE COSTO", "V96REPC", kRead, "Listado de centros de costo."),
        act("CARTILLA DE CUENTAS", "REPORTEEE", kRead, "Cartilla del plan de cuentas por el generador de reportes.")}},

      {"003", "CAPTURA DE DATOS", 5, 20, "001",
       {act("FACTURAS (VTAS O SERV.)", "V96CAP1", kWork, "Comprobantes tipo 01: facturas de venta o servicios."),
        act("RECIBOS DE CAJA", "V96CAP2", kWork, "Comprobantes tipo 02: recibos de caja."),
        act("CONSIGNACIONES BANCARIAS", "V96CAP3", kWork, "Comprobantes tipo 03: consignaciones."),
        act("COMPROBANTES DE EGRESO", "V96CAP4", kWork, "Comprobantes tipo 04: egresos."),
        act("NOTAS BANCARIAS", "V96CAP5", kWork, "Comprobantes tipo 05: notas bancarias."),
        act("CUENTAS POR PAGAR", "V96CAP6", kWork, "Comprobantes tipo 06: cuentas por pagar."),
        act("COMPROBANTES VARIOS", "V96CAP9", kWork, "Comprobantes de cualquier otro tipo."),
        act("TRANSFERENCIA DE INTERFASE", "V96UTI2", kWork, "Movimiento y terceros de otros sistemas.")}},

      {"004", "CONSULTAS Y LIBROS", 6, 20, "001",
       {opens("CONSULTAS DEL MES", "011", kQuery, "El movimiento del periodo por filtros."),
        opens("CONSULTAS DEL AÑO", "012", kQuery, "El movimiento del año por tercero y consecutivos."),
        opens("CUADRES DE SALDOS", "013", kRead, "Cuadre de saldos iniciales, del periodo y del catálogo."),
        opens("LIBROS AUXILIARES", "014", kRead, "Auxiliares por cuenta, nivel y tercero."),
        opens("LIBROS OFICIALES", "015", kRead, "Mayor, diario, inventarios y balances.")}},

      {"005", "ESTADOS FINANCIEROS", 7, 20, "001",
       {opens("BALANCES GENERALES", "016", kRead, "Balances generales por nivel, iniciales y anexos."),
        opens("ESTADOS DE RESULTADOS", "017", kRead, "Estados de resultados del mes y acumulados."),
        opens("BALANCES DE PRUEBA", "018", kRead, "Saldo anterior, débitos, créditos y nuevo saldo.")}},

      {"006", "DOCUMENTOS Y BANCOS", 8, 20, "001",
       {act("FACTURAS DE VENTA", "V96DOC1", kWork, "Elaboración e impresión de facturas de venta."),
        act("RECIBOS DE CAJA", "V96DOC2", kWork, "Elaboración e impresión de recibos de caja."),
        act("COMPROBANTES DE EGRESO", "V96DOC3", kWork, "Egresos con impresión del cheque."),
        act("FORMATO DE CHEQUES", "V96FOR1", kBoss, "Posiciones de impresión del cheque por banco."),
        act("FORMATO DE FACTURAS", "V96FOR2", kBoss, "Formato de la factura y cuentas de su asiento."),
        act("CONCILIACION BANCARIA", "V96CBA1", kWork, "Conciliación del mes de una cuenta bancaria."),
        act("CORREGIR CONCILIACION", "V96CBA2", kWork, "Modificar o corregir partidas conciliadas."),
        act("ACTUALIZAR CHEQUES PENDIENTES", "V96CBA3", kWork, "Pasa las partidas pendientes al mes siguiente."),
        act("INICIAR CHEQUES PENDIENTES", "V96CBA4", kWork, "Partidas pendientes al iniciar la conciliación.")}},

      {"007", "COSTOS Y PRESUPUESTO", 9, 20, "001",
       {opens("CENTROS DE COSTO", "019", kRead, "Saldos y auxiliares de centros de costo."),
        opens("PRESUPUESTO", "020", kRead, "Conceptos, valoración, generación y ejecución.")}},

      {"008", "TERCEROS Y RETENCIONES", 10, 20, "001",
       {act("CARTERA POR EDADES", "V96RES1", kRead, "Cuentas por cobrar por edades de 30 días."),
        act("CUENTAS POR PAGAR POR EDADES", "V96RES2", kRead, "Cuentas por pagar por edades de 30 días."),
        act("AUXILIAR RETENCION FUENTE", "V96RET1", kRead, "Saldos de las cuentas de retención por tercero."),
        act("RETENCIONES MES A MES", "V96RET5", kRead, "Base, tarifa y valor retenido mes a mes."),
        act("CERTIFICADO RETEFUENTE", "V96RET2", kRead, "Certificados de retención en la fuente."),
        act("CERTIFICADO RETENCION IVA", "V96RET3", kRead, "Certificados de retención de IVA."),
        act("CERTIFICADO RETENCION ICA", "V96RET4", kRead, "Certificados de retención de ICA.")}},

      {"009", "CIERRE Y MANTENIMIENTO", 11, 20, "001",
       {act("SALDOS INICIALES", "V96FUN1", kBoss, "Saldos iniciales de las cuentas del año."),
        act("SALDOS INIC. CTAS POR COBRAR", "V96FUN3", kBoss, "Facturas pendientes al iniciar el año."),
        act("SALDOS INIC. CTAS POR PAGAR", "V96FUN4", kBoss, "Documentos por pagar al iniciar el año."),
        act("SALDOS INIC. RECIBOS DE CAJA", "V96FUN5", kBoss, "Recibos de caja pendientes al iniciar el año."),
        act("CANCELAR CUENTAS RESULTADO", "V96CIE1", kBoss, "Cierra las cuentas de resultado en el periodo 13."),
        act("CIERRE AÑO GRAVABLE", "V96CIE2", kBoss, "Cierra el año y abre el siguiente."),
        act("PORCENTAJES AJUSTES INFLACION", "V96CAP11", kBoss, "Porcentajes mensuales de ajuste."),
        act("AJUSTES POR INFLACION", "V96CAP10", kBoss, "Genera los ajustes por inflación del mes."),
        opens("MANTENIMIENTO DE ARCHIVOS", "021", kBoss, "Índices, recálculo, cambios de código, depuración."),
        act("COPIAS DE SEGURIDAD", "V96COP1", kBoss, "Copia de seguridad del año de la empresa."),
        act("RESTAURAR COPIAS", "V96COP2", kBoss, "Restaura una copia de seguridad.")}},

      {"010", "UTILIDADES", 12, 20, "001",
       {act("CATALOGO DE USUARIOS", "V96USU1", kAdmin, "Usuarios, claves, niveles e impresoras."),
        act("NIVELES DE SEGURIDAD", "V96USU2", kAdmin, "Derechos de cada nivel sobre el menú."),
        act("CAMBIO DE USUARIO", "V96USU3", kAll, "Otro usuario entra con su clave."),
        act("CONTROL DE USUARIOS", "V96USU4", kAdmin, "Registro de entradas y salidas."),
        act("DEPURAR USUARIOS BORRADOS", "BORRARU", kAdmin, "Elimina los usuarios marcados para borrar."),
        act("SEGURIDAD CAPTURA DE DATOS", "V96UTI1", kBoss, "Meses abiertos o cerrados a la captura."),
        act("CALCULADORA", "CALCULA", kAll, "Calculadora; también con F12."),
        act("PROTECTOR DE PANTALLA", "PROTECTOR", kAll, "Protector de pantalla."),
        act("PRUEBA DE IMPRESORA", "PRINTDOSFORW", kRead, "Página de prueba a la impresora de Windows."),
        act("ACERCA DE VEKTORA", "V96ACERC", kAll, "Versión y datos del sistema.")}},

      {"011", "CONSULTAS DEL MES", 7, 40, "004",
       {act("SUBCUENTA Y TERCERO", "V96CON01", kQuery, "Movimiento de una subcuenta y un tercero."),
        act("CLASE,GRUPO,CUENTA,SUBCTA", "V96CON02", kQuery, "Movimiento de un código de cualquier nivel."),
        act("COMPROBANTES DE DIARIO", "V96CON03", kQuery, "Movimiento de un tipo de comprobante."),
        act("VALORES DEBITO", "V96CON04", kQuery, "Líneas con un valor débito."),
        act("VALORES CREDITO", "V96CON05", kQuery, "Líneas con un valor crédito."),
        act("FECHAS", "V96CON06", kQuery, "Movimiento de un día del periodo."),
        act("CHEQUES", "V96CON07", kQuery, "Movimiento de un número de cheque."),
        act("DOCUMENTOS CONTABLES", "V96CON08", kQuery, "Un rango de documentos de un tipo."),
        act("MOVIMIENTO TOTAL", "V96CON09", kQuery, "Todo el movimiento del periodo."),
        act("LISTADO DEL MOVIMIENTO", "CONSIMPRE", kQuery, "Listado del movimiento del periodo a pantalla, archivo o impresora.")}},

      {"012", "CONSULTAS DEL AÑO", 8, 40, "004",
       {act("MOVIMIENTO DE UN TERCERO", "V96CON10", kQuery, "Las líneas del año de un tercero."),
        act("CONSECUTIVOS DE DOCUMENTOS", "V96CON11", kQuery, "Busca faltantes en un rango de documentos.")}},

      {"013", "CUADRES DE SALDOS", 9, 40, "004",
       {act("CUADRE SALDOS INICIALES", "V96CON1", kRead, "Débitos y créditos de los saldos iniciales."),
        act("CUADRE DEL PERIODO", "V96CON2", kRead, "Débitos y créditos del periodo."),
        act("CUADRE CATALOGO CONTABLE", "V96CON3", kRead, "Saldos del catálogo contra sus niveles."),
        act("TERCEROS ORDEN ALFABETICO", "V96CON4", kRead, "Terceros por nombre con sus saldos.")}},

      {"014", "LIBROS AUXILIARES", 10, 40, "004",
       {act("AUXILIAR SUBCUENTA Y TERCERO", "V96AUX1", kRead, "Auxiliar de una subcuenta y un tercero."),
        act("AUXILIAR POR NIVELES", "V96AUX2", kRead, "Auxiliar de un código de cualquier nivel."),
        act("AUXILIAR TERCERO MOVIMIENTO", "V96AUX3", kRead, "Movimiento de un tercero."),
        act("AUXILIAR SALDOS TERCERO", "V96AUX4", kRead, "Saldos de un tercero por cuenta."),
        act("BALANCE DE AUXILIARES", "V96BALD", kRead, "Auxiliares por subcuenta con saldo corrido."),
        act("BALANCE DE AUXILIARES MAYOR", "V96BALM", kRead, "Auxiliares por cuenta con saldo corrido.")}},

      {"015", "LIBROS OFICIALES", 11, 40, "004",
       {act("LIBRO MAYOR", "V96OFI1", kRead, "Libro mayor y balances."),
        act("LIBRO DIARIO", "V96OFI2", kRead, "Libro diario."),
        act("INVENTARIOS Y BALANCES", "V96OFI3", kRead, "Libro de inventarios y balances, periodo 13."),
        act("ENUMERAR HOJAS LIBROS", "V96OFI4", kWork, "Numera y rotula las hojas de los libros."),
        act("IMPRESION COMPROBANTES", "V96COMP", kRead, "Resumen de comprobantes de diario por tipo.")}},

      {"016", "BALANCES GENERALES", 8, 40, "005",
       {act("BALANCE GENERAL AUXILIARES", "V96BALA", kRead, "Balance general hasta auxiliares y terceros."),
        act("BALANCE GENERAL CUENTAS", "V96BALC", kRead, "Balance general por cuentas."),
        act("BALANCE GENERAL SUBCUENTAS", "V96BALS", kRead, "Balance general por subcuentas."),
        act("BALANCE GENERAL TERCEROS", "V96BALT", kRead, "Balance hasta subcuentas y terceros."),
        act("BALANCE CUENTAS SDOS INIC.", "V96BACI", kRead, "Balance de cuentas sobre saldos iniciales."),
        act("BALANCE SUBCTAS SDOS INIC.", "V96BASI", kRead, "Balance de subcuentas sobre saldos iniciales."),
        act("BALANCE TERCEROS SDOS INIC.", "V96BATI", kRead, "Balance de terceros sobre saldos iniciales."),
        act("ANEXOS BALANCE TERCEROS", "V96GBAA", kRead, "Anexos del balance con terceros."),
        act("ANEXOS BALANCE SUBCUENTAS", "V96GBAS", kRead, "Anexos del balance por subcuentas."),
        act("BALANCE GENERAL PERIODOS", "V96BALP", kRead, "Balance general de un rango de periodos.")}},

      {"017", "ESTADOS DE RESULTADOS", 9, 40, "005",
       {act("RESULTADOS CUENTAS", "V96BARC", kRead, "Estado de resultados por cuentas."),
        act("RESULTADOS SUBCUENTAS", "V96BARS", kRead, "Estado de resultados por subcuentas."),
        act("RESULTADOS NIVEL AUXILIAR", "V96BARX", kRead, "Estado de resultados hasta auxiliares."),
        act("RESULTADOS TERCEROS", "V96BART", kRead, "Estado de resultados con terceros."),
        act("RESULTADOS AUXILIARES", "V96BARA", kRead, "Estado de resultados con auxiliares y terceros."),
        act("RESULTADOS CTAS SDO ANTER.", "V96BARAC", kRead, "Cuentas: saldo anterior, débitos, créditos."),
        act("RESULTADOS SUBCTAS SDO ANTER.", "V96BARAS", kRead, "Subcuentas: saldo anterior y movimiento."),
        act("RESULTADOS AUXIL. SDO ANTER.", "V96BARAX", kRead, "Auxiliares: saldo anterior y movimiento."),
        act("RESULTADOS TERC. SDO ANTER.", "V96BARAT", kRead, "Terceros: saldo anterior y movimiento."),
        act("RESULTADOS DETALLE SDO ANTER.", "V96BARAA", kRead, "Auxiliares y terceros: saldo anterior."),
        act("RESULTADOS PERIODOS", "V96BARCO", kRead, "Estado de resultados de un rango de periodos.")}},

      {"018", "BALANCES DE PRUEBA", 10, 40, "005",
       {act("PRUEBA CUENTAS", "V96BAAC", kRead, "Balance de prueba por cuentas."),
        act("PRUEBA SUBCUENTAS", "V96BAASA", kRead, "Balance de prueba por subcuentas."),
        act("PRUEBA NIVEL AUXILIAR", "V96BAAS", kRead, "Balance de prueba hasta auxiliares."),
        act("PRUEBA AUXILIARES Y TERCEROS", "V96BAAA", kRead, "Balance de prueba con terceros."),
        act("PRUEBA DETALLE POR NIVEL", "V96BAAT", kRead, "Balance de prueba detallado por nivel.")}},

      {"019", "CENTROS DE COSTO", 10, 40, "007",
       {act("COSTOS - CUENTAS", "V96CS01", kRead, "Saldos de centros de costo por cuentas."),
        act("COSTOS - SUBCUENTAS", "V96CS02", kRead, "Saldos de centros de costo por subcuentas."),
        act("COSTOS POR TERCEROS", "V96CS03", kRead, "Saldos de centros de costo con terceros."),
        act("COSTOS CUENTAS SDO ANTER.", "V96CS04", kRead, "Cuentas: saldo anterior y movimiento."),
        act("COSTOS SUBCTAS SDO ANTER.", "V96CS05", kRead, "Subcuentas: saldo anterior y movimiento."),
        act("COSTOS Y TERCEROS", "V96CS06", kRead, "Auxiliar de un centro, subcuenta y tercero."),
        act("COSTOS TERCEROS SDO ANTER.", "V96CS07", kRead, "Terceros: saldo anterior y movimiento."),
        act("LIBRO AUXILIAR DE COSTOS", "V96CS08", kRead, "Libro auxiliar de los centros de costo.")}},

      {"020", "PRESUPUESTO", 11, 40, "007",
       {act("CONCEPTOS DE PRESUPUESTO", "V96PRE1", kWork, "Catálogo de conceptos y cuentas asociadas."),
        act("VALORAR PRESUPUESTO", "V96PRE2", kWork, "Valores presupuestados de los conceptos."),
        act("GENERAR PRESUPUESTO", "V96PRE3", kWork, "Calcula la ejecución desde el movimiento."),
        act("EJECUCION PRESUPUESTAL", "V96PRE4", kRead, "Ejecución presupuestal por conceptos."),
        act("EJECUCION DETALLADA", "V96PRE5", kRead, "Ejecución presupuestal con terceros.")}},

      {"021", "MANTENIMIENTO DE ARCHIVOS", 14, 40, "009",
       {act("GENERACION ARCHIVOS INDICES", "V96FUN0", kBoss, "Estructuras e índices del año de la empresa."),
        act("CRUCE CATALOGO CON MOVIMIENTO", "V96FUN2", kBoss, "Revisa códigos y recalcula los saldos del mes."),
        act("UNIFICAR O CAMBIAR TERCERO", "V96FUN6", kBoss, "Cambia un tercero por otro en el movimiento."),
        act("UNIFICAR O CAMBIAR CUENTAS", "V96FUN8", kBoss, "Cambia una cuenta por otra en el movimiento."),
        act("CAMBIAR SUBCTA Y TERCERO", "V96FUN9", kBoss, "Cambia una subcuenta y tercero por otros."),
        act("DEPURAR REGISTROS BORRADOS", "V96FUN7", kBoss, "Elimina los registros marcados como borrados.")}},
  };
}

}  // namespace

// Returns one flat list: the row of "000" first, then each window's header followed by its items.
// The texts are copied into strings, so the result does not depend on the tables above. The mark "
// " keeps menu_problems from treating "000" as a menu window and asking it for geometry, parent
// and ring.
std::vector<MenuRow> menu_rows() {
  // The way out: its first row lacks "H".
  std::vector<MenuRow> rows{{"FIN DEL PROGRAMA", "000", "01", " ", "", "", "", "", "NNNNN", ""}};
  // The vector returned by windows() lives until the loop ends, so the reference w stays valid
  // while add() copies from it into rows.
  for (const Window& w : windows()) add(rows, w);
  return rows;
}

}  // namespace vek::install
