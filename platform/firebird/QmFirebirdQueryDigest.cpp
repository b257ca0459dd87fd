// The digest of a query's current row (part of the query of QmFirebirdQuery).

#include "platform/firebird/QmFirebirdCore.h"

#include <algorithm>

using namespace QmFb;

quint64 TFbQuery::RowDigest(int FirstField) const
{
    const TImpl* q = m_impl.get();
    if (!q->Prepared || !q->HasRow)
        return 0;
    const unsigned char* buffer = q->Prepared->OutBuffer.Data();
    // FNV-1a over the type, the NULL flag and the value bytes of each field.
    quint64 digest = 14695981039346656037ULL;
    const auto add = [&digest](const void* Data, size_t Size) {
        const auto* bytes = static_cast<const unsigned char*>(Data);
        for (size_t i = 0; i < Size; ++i) {
            digest ^= bytes[i];
            digest *= 1099511628211ULL;
        }
    };
    const auto& outputs = q->Prepared->Outputs;
    for (size_t i = static_cast<size_t>(std::max(FirstField, 0)); i < outputs.size(); ++i) {
        const TColumn& c = outputs[i];
        const unsigned char header[2] = {static_cast<unsigned char>(c.Type & 0xff),
                                         static_cast<unsigned char>(c.Type >> 8)};
        add(header, sizeof header);
        const bool null = IsNullIn(buffer, c);
        const unsigned char flag = null ? 1 : 0;
        add(&flag, 1);
        if (null)
            continue;
        const unsigned char* data = buffer + c.Offset;
        if (c.Type == SQL_VARYING)
            add(data, 2 + std::min<size_t>(Load<unsigned short>(data), c.Length));
        else
            add(data, c.Length);
    }
    // 0 stands for "no row".
    return digest == 0 ? 1 : digest;
}
