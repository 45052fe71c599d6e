#include "install/menu_tree.h"

namespace vek::install {

std::vector<MenuRow> menu_rows() {
  return {
      // The way out: its first row lacks "H".
      {"FIN DEL PROGRAMA", "000", "01", " ", "", "", "", "", "NNNNN", ""},

      {"MENU PRINCIPAL", "001", "01", "H", "030103", "000", "", "", "AAAAA", ""},
      {"CATALOGOS", "001", "02", "H", "", "002", "03", "04", "AAAAA",
       "Catálogos de empresas y de usuarios."},
      {"CAMBIO DE USUARIO", "001", "03", "H", "V96USU3", "001", "04", "02", "AAAAA",
       "Otro usuario entra con su clave; la empresa y el periodo siguen."},
      {"FIN DEL PROGRAMA", "001", "04", "H", "", "000", "02", "03", "AAAAA",
       "Termina VEKTORA."},

      {"CATALOGOS", "002", "01", "H", "053302", "001", "", "", "AAAAA", ""},
      {"CATALOGO DE EMPRESAS", "002", "02", "H", "V96EMP1", "002", "03", "03", "AANNN",
       "Crea empresas y sus archivos del año, cambia claves y datos."},
      {"CATALOGO DE USUARIOS", "002", "03", "H", "V96USU1", "002", "02", "02", "ANNNN",
       "Usuarios, claves, niveles de seguridad e impresoras."},
  };
}

}  // namespace vek::install
