#pragma once

#include <QVariantMap>

#include <optional>

// The claim a newly started instance broadcasts: user info {"pid": its process id as decimal text}.
namespace InstanceClaim {

inline const QString pidKey = QStringLiteral("pid");

QVariantMap make(qint64 pid);
// The pid of a claim: text that is an optional "+" or "-" and one or more digits, nothing else, within 32 bits.
// Nothing for a missing key, a value that is not text, or text that does not parse.
std::optional<qint32> parsePid(const QVariantMap& userInfo);
// Whether an instance with `ownPid` must end because of this claim: a valid pid other than its own.
bool endsInstance(const QVariantMap& userInfo, qint64 ownPid);

}  // namespace InstanceClaim
