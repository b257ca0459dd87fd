// The blob codec: decoding any bytes ends without harm and within the unpack
// cap; encoding then decoding gives the input back.

#include "fuzz/targets/QmFuzzTargets.h"

#include "foundation/uDBObjectsCodec.h"
#include "foundation/uQmGlobalsObject.h"

int QmFuzzBlobCodec(const uint8_t* Data, size_t Size)
{
    QmFuzzInitFoundation();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));

    TQmMemoryStream foreign;
    foreign.SetBytes(bytes);
    DecodeBlob(QStringLiteral("fuzz"), foreign);
    QmFuzzCheck(foreign.Bytes().size() <= MaxBlobDocumentSize, "a blob unpacked beyond the cap");

    TQmMemoryStream stream;
    stream.SetBytes(bytes);
    EncodeBlob(QStringLiteral("fuzz"), stream);
    DecodeBlob(QStringLiteral("fuzz"), stream);
    QmFuzzCheck(stream.Bytes() == bytes, "decoding an encoded blob did not give it back");
    return 0;
}
