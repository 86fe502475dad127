#pragma once
// Codes the laboratory gives to requisitions, animals and companies.
#include <QString>

namespace qv::core {

// Requisition number within its post: 10 digits with leading zeros.
QString requisitionNumberText(qint64 number);
// Requisition code: post code, "-", the 10-digit number ("01-0000000125").
QString requisitionCode(const QString &post, qint64 number);
// Animal registration number: the laboratory's web code followed by a
// 6-digit number ("AB000042").
QString registrationNumber(const QString &codnet, qint64 number);
// Company code: the laboratory's web code followed by the counter written
// with at least three digits ("AB007", "AB1234").
QString companyCode(const QString &codnet, qint64 number);

} // namespace qv::core
