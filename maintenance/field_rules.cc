#include "maintenance/field_rules.h"

#include "maintenance/screens.h"

namespace tolva {

std::span<const FieldRule> FieldRulesOf(FileId file) {
  switch (file) {
    case FileId::CUS:
      return AccountRules();
    case FileId::REC:
      return ChargeRules();
    case FileId::PAY:
      return PaymentRules();
    case FileId::DES:
      return DescriptionRules();
    case FileId::CON:
      return FormatRules();
    case FileId::kHistory:  // the history and the journal are none of the forms' files
    case FileId::kJournal:
      break;
  }
  return {};
}

}  // namespace tolva
