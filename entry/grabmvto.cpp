// GRABMVTO, the adapter from the program-wide variables to entry::post.
#include "entry/grabmvto.h"

#include "entry/books_internal.h"
#include "shell/areas.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

bool is_debit(std::string_view decr) { return upper(decr) == "D"; }

}  // namespace

JournalLine line_of_state() {
  const State& s = st();
  JournalLine l;
  l.code = s.CODIGO;
  l.class_letter = s.OC1;
  l.document = s.OC2;
  l.number = s.OC3;
  l.prefix = s.PFJ;
  l.detail = s.OC4;
  l.date = s.OFECHA;
  l.type = s.NCO;
  l.period = s.MES;
  l.reference = s.OREF;
  l.ref_prefix = s.PFJC;
  (is_debit(s.DECR) ? l.debit : l.credit) = s.VALOR;
  // HEFEC counts only while DOC3 is 1. Otherwise second_date stays empty, and a date left over
  // from an earlier line does not get in.
  if (s.DOC3 == 1) l.second_date = s.HEFEC;
  l.base = s.RTE;
  l.rate = s.RTEP;
  if (s.CTOS == "S") l.centre = s.COSTOS;
  return l;
}

PostOutcome GRABMVTO(const PostingOptions& opt) {
  State& s = st();
  // This test comes before any posting, so a refusal leaves tables and variables as they were. The
  // padding makes an empty COSTOS count as two blanks.
  if (s.CTOS == "S" && padr(s.COSTOS, 2) == "  ") {
    const std::string why = L("Cuenta con centro de costo: falta el centro");
    if (opt.message) posting_notice(why);
    return {PostStatus::Refused, why, {}};
  }
  PostingOptions o = opt;
  o.auxiliary_centre = s.NISBAUXI == "S";
  o.voucher_number = s.FRAS;
  PostOutcome out = post(line_of_state(), o);
  if (!out) return out;
  // Reached only once the line is posted. The total below grows by the value rounded to cents, the
  // precision at which CUADRE compares.
  s.CODIGO = out.lines.front().code;
  s.NOMBRE = out.lines.front().third_name;
  (is_debit(s.DECR) ? s.DEBITOS : s.CREDITO) += s.VALOR.round(2);
  return out;
}

void GRABADECR() {
  const State& s = st();
  const Amount v = s.VALOR;
  // The other side receives a zero amount.
  add_amounts(db().current(), s.MES, is_debit(s.DECR) ? v : Amount(), is_debit(s.DECR) ? Amount() : v);
}

}  // namespace vek::entry
