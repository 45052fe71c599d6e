// The small master most statement tests run on: a quarter of a small firm
// with memorandum accounts, posted as the books would hold it.
//
//   opening  cash 110505 for A 1,000.00 against capital 310505;
//            memorandum 830505 50.00 against 930505
//   01       sale to B: cash 110505/B 500.00, income 413505/B
//   02       salaries of A 300.00 owed: 510506/A against 233505/A
//   03       the salaries paid from cash 110505/A; petty cash 110510
//            100.00 moved from B to A (its title nets to 0)
//   13       closing adjustment: cash 110505/B 10.00, income 413505/B
#pragma once
#include "books.h"

namespace vek::test {

inline const char* const kA = "800123456";
inline const char* const kB = "900111222";

inline Books small_books() {
  Books b;
  b.title("1", "ACTIVO");
  b.title("11", "DISPONIBLE");
  b.title("1105", "CAJA");
  b.title("110505", "CAJA GENERAL", 'N', 'S', 'S');
  b.title("110510", "CAJA MENOR", 'N', 'S', 'S');
  b.title("15", "PROPIEDADES PLANTA Y EQUIPO");
  b.title("1504", "TERRENOS");
  b.title("2", "PASIVO");
  b.title("23", "CUENTAS POR PAGAR");
  b.title("2335", "COSTOS Y GASTOS POR PAGAR");
  b.title("233505", "GASTOS FINANCIEROS", 'N', 'S', 'S');
  b.title("3", "PATRIMONIO");
  b.title("31", "CAPITAL SOCIAL");
  b.title("3105", "CAPITAL SUSCRITO Y PAGADO");
  b.title("310505", "CAPITAL AUTORIZADO");
  b.title("4", "INGRESOS");
  b.title("41", "OPERACIONALES");
  b.title("4135", "COMERCIO AL POR MAYOR Y MENOR");
  b.title("413505", "VENTA DE VEHICULOS", 'N', 'S', 'S');
  b.title("5", "GASTOS");
  b.title("51", "OPERACIONALES DE ADMINISTRACION");
  b.title("5105", "GASTOS DE PERSONAL");
  b.title("510506", "SUELDOS", 'N', 'S', 'S');
  b.title("8", "CUENTAS DE ORDEN DEUDORAS");
  b.title("83", "DEUDORAS DE CONTROL");
  b.title("8305", "BIENES RECIBIDOS EN ARRENDAMIENTO");
  b.title("830505", "BIENES MUEBLES");
  b.title("9", "CUENTAS DE ORDEN ACREEDORAS");
  b.title("93", "ACREEDORAS DE CONTROL");
  b.title("9305", "CONTRATOS DE ARRENDAMIENTO");
  b.title("930505", "BIENES MUEBLES");

  b.post("110505", kA, 0, "1000.00", "0", "ZAPATA LTDA");
  b.post("310505", "", 0, "0", "1000.00", "CAPITAL AUTORIZADO");
  b.post("830505", "", 0, "50.00", "0", "BIENES MUEBLES");
  b.post("930505", "", 0, "0", "50.00", "BIENES MUEBLES");
  b.post("110505", kB, 1, "500.00", "0", "ALVAREZ S.A.");
  b.post("413505", kB, 1, "0", "500.00", "ALVAREZ S.A.");
  b.post("510506", kA, 2, "300.00", "0", "ZAPATA LTDA");
  b.post("233505", kA, 2, "0", "300.00", "ZAPATA LTDA");
  b.post("233505", kA, 3, "300.00", "0", "ZAPATA LTDA");
  b.post("110505", kA, 3, "0", "300.00", "ZAPATA LTDA");
  b.post("110510", kA, 3, "100.00", "0", "ZAPATA LTDA");
  b.post("110510", kB, 3, "0", "100.00", "ALVAREZ S.A.");
  b.post("110505", kB, 13, "10.00", "0", "ALVAREZ S.A.");
  b.post("413505", kB, 13, "0", "10.00", "ALVAREZ S.A.");
  return b;
}

}  // namespace vek::test
