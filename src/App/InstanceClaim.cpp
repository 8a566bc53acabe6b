/*
 * Writes a process id into a claim and reads one back strictly, so that a malformed claim ends no
 * instance.
 */
#include "App/InstanceClaim.h"

#include <limits>

namespace InstanceClaim {

QVariantMap make(qint64 pid)
{
    return {{pidKey, QString::number(pid)}};
}

std::optional<qint32> parsePid(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(pidKey);
    // A number stored as a number is refused too, not converted.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    qsizetype index = 0;
    bool negative = false;
    if (index < text.size() && (text[index] == u'+' || text[index] == u'-'))
        negative = text[index++] == u'-';
    if (index == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; index < text.size(); ++index) {
        const QChar digit = text[index];
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (digit.unicode() - u'0');
        // Checking after every digit keeps long input from overflowing the 64-bit value. The extra
        // 1 lets "-2147483648" through; "2147483648" also passes here and is refused by the test
        // after the sign is applied.
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    const qint64 number = negative ? -magnitude : magnitude;
    if (number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(number);
}

bool endsInstance(const QVariantMap& userInfo, qint64 ownPid)
{
    const std::optional<qint32> pid = parsePid(userInfo);
    return pid && *pid != ownPid;
}

}  // namespace InstanceClaim
