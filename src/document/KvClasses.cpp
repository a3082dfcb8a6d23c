/*
 * Reads and writes the text form of persistent objects. A document file is either plain text
 * starting "object" or a zlib stream of that text, and ReadFileText tells the two apart from the
 * first bytes, caps the result at a byte bound and reports why a read failed. TKvXIni loads by
 * checking DocType and DocVer through overridable hooks and then reading or converting. It saves
 * by rendering its text, refusing text too large to read back, and optionally compressing.
 * CopyProperties matches properties by name and kind and recurses into objects and collections up
 * to MaxDepth.
 */
#include "KvClasses.h"
#include "KvClassesInternal.h"
#include "KvCodePages.h"
#include "render/KvPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

using namespace kvtext;

namespace {

// One step size serves reads, zlib input slices and stack buffers alike.
constexpr qsizetype ZlibStep = 16 * 1024;

// One zlib inflate stream fed piece by piece, producing 16 KB at a time.
class TInflater {
public:
    // irMore: input used up and more wanted; irEnd: stream complete; irError: bad data or failed
    // init; irTooLarge: output went past maxBytes.
    enum TResult { irMore, irEnd, irError, irTooLarge };

    TInflater()
    {
        // zlib reads zalloc, zfree and opaque from the stream, and zero values select its default
        // allocator.
        std::memset(&FStream, 0, sizeof(FStream));
        // After a failed init every Feed answers irError and the destructor skips inflateEnd.
        FOk = inflateInit(&FStream) == Z_OK;
    }
    ~TInflater()
    {
        if (FOk)
            inflateEnd(&FStream);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
    // Compressed bytes taken so far: after an error, where the stream went wrong.
    qint64 Consumed() const { return qint64(FStream.total_in); }

    // Inflates Size bytes of input (at most ZlibStep) and appends the result to Out, straight
    // into Out's own storage (a large text would otherwise be copied once more on its way).
    TResult Feed(const char* data, qsizetype size, QByteArray& out, qint64 maxBytes)
    {
        if (!FOk)
            return irError;
        // zlib's input pointer is non-const but is only read from.
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        FStream.avail_in = uInt(size);
        for (;;) {
            // Room for the next piece, never more than the bound allows (plus one byte, so that
            // a stream that goes past the bound is seen doing so).
            const qsizetype used = out.size();
            // Example: with 100 KB already out and maxBytes at 1 MB, room is max(16 KB, 25 KB) =
            // 25 KB. Growing by a quarter of the output keeps resizes few, and at used == maxBytes
            // room is 1.
            const qint64 room = std::min<qint64>(std::max<qint64>(ZlibStep, used / 4), maxBytes - used + 1);
            // Room is zero or less only when Out already exceeds maxBytes as Feed starts.
            if (room <= 0)
                return irTooLarge;
            out.resize(used + qsizetype(room));
            FStream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            FStream.avail_out = uInt(room);
            const int r = inflate(&FStream, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(room) - qsizetype(FStream.avail_out);
            // The unused tail is cut off, so Out holds exactly the bytes inflated so far.
            out.truncate(used + produced);
            // Z_BUF_ERROR only means no progress was possible, so it is judged below rather than
            // here.
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                return irError;
            // The extra byte of room lets output reach maxBytes + 1, which is how an overlong
            // stream is seen; the excess is dropped.
            if (qint64(out.size()) > maxBytes) {
                out.truncate(qsizetype(maxBytes));
                return irTooLarge;
            }
            if (r == Z_STREAM_END)
                return irEnd;
            // No progress while input is still left means the stream cannot go on.
            if (r == Z_BUF_ERROR && FStream.avail_in > 0)
                return irError;
            // All input taken with output space to spare means zlib needs more input; a full
            // output buffer loops for more room.
            if (FStream.avail_in == 0 && FStream.avail_out > 0)
                return irMore;
        }
    }

private:
    z_stream FStream;
    bool FOk = false;
};

// Reads at most MaxBytes from the rest of Stream; false on a read error or a longer stream.
bool ReadAllBounded(QIODevice& stream, QByteArray& out, qint64 maxBytes)
{
    out.clear();
    if (!stream.isSequential()) {
        // The size is known: one read into storage of that size.
        const qint64 rest = stream.size() - stream.pos();
        // A size beyond the bound is refused before anything is allocated.
        if (rest < 0 || rest > maxBytes)
            return false;
        out.resize(qsizetype(rest));
        for (qint64 done = 0; done < rest;) {
            // read may return fewer bytes than asked, so it loops; 0 or -1 before the end clears
            // Out and fails.
            const qint64 n = stream.read(out.data() + done, rest - done);
            if (n <= 0) {
                out.clear();
                return false;
            }
            done += n;
        }
        return true;
    }
    char buffer[ZlibStep];
    for (;;) {
        const qint64 n = stream.read(buffer, sizeof(buffer));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // The bound is tested before appending, so Out never holds more than maxBytes.
        if (qint64(out.size()) + n > maxBytes)
            return false;
        out.append(buffer, qsizetype(n));
    }
}

// "Compressed" and the extra properties "Data" and "CData" of a blob holder.
template <typename Holder>
std::vector<TKvPropInfo> BlobProperties()
{
    // The blob's bytes are not a property here; they travel as the extras below.
    return {AccessorProp<Holder>("Compressed", pkBoolean, [](const Holder& h) { return h.Compressed(); },
                                 [](Holder& h, const QVariant& v) { h.SetCompressed(v.toBool()); })};
}

template <typename Holder>
std::vector<TKvExtraPropInfo> BlobExtras()
{
    return {
        TKvExtraPropInfo{
            "Data",
            [](const TKvPersistent& o, QByteArray& bytes) {
                const auto& h = static_cast<const Holder&>(o);
                // "Data" is written only for a non-empty uncompressed blob and "CData" only for a
                // non-empty compressed one, so at most one of them carries the bytes.
                if (h.BinStream().isEmpty() || h.Compressed())
                    return false;
                bytes = h.BinStream();
                return true;
            },
            [](TKvPersistent& o, const QByteArray& bytes) { static_cast<Holder&>(o).BinStream() = bytes; },
        },
        TKvExtraPropInfo{
            "CData",
            [](const TKvPersistent& o, QByteArray& bytes) {
                const auto& h = static_cast<const Holder&>(o);
                if (h.BinStream().isEmpty() || !h.Compressed())
                    return false;
                // Bytes are compressed only when written; in memory the blob stays uncompressed.
                bytes = ZlibCompress(h.BinStream());
                return true;
            },
            [](TKvPersistent& o, const QByteArray& bytes) {
                // Reading "CData" inflates into the blob, so in memory it holds plain bytes
                // whatever the file held.
                QByteArray& blob = static_cast<Holder&>(o).BinStream();
                blob.clear();
                // What was inflated before a failure remains.
                ZlibInflate(bytes, blob);
            },
        },
    };
}

} // namespace

// ---- zlib ----

QByteArray ZlibCompress(const QByteArray& data)
{
    // compressBound is the largest output deflate can give for this input size, so one call is
    // enough.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    // compress2 set size to the real compressed length.
    out.truncate(qsizetype(size));
    return out;
}

bool ZlibInflate(const QByteArray& data, QByteArray& out, qint64 maxBytes)
{
    TInflater inflater;
    qsizetype at = 0;
    do {
        // Input is fed in 16 KB slices. Out is appended to, not cleared, so a caller wanting only
        // this result passes it empty.
        const qsizetype n = std::min(ZlibStep, data.size() - at);
        switch (inflater.Feed(data.constData() + at, n, out, maxBytes)) {
        case TInflater::irEnd: return true;
        case TInflater::irError:
        case TInflater::irTooLarge: return false;
        case TInflater::irMore: break;
        }
        at += n;
    } while (at < data.size());
    // Reached when all input was fed and zlib still wanted more. Empty data also ends here, after
    // one empty feed.
    return false; // the stream ended early
}

// ---- free operations ----

QByteArray ReadFileText(QIODevice& stream, qint64 maxBytes)
{
    return ReadFileText(stream, maxBytes, nullptr);
}

QByteArray ReadFileText(QIODevice& stream, qint64 maxBytes, TKvLoadFailure* failure)
{
    TKvLoadFailure dummy;
    // Without a caller's record, failures go to a local one so the code below can always write to
    // it.
    TKvLoadFailure& why = failure ? *failure : dummy;
    why = TKvLoadFailure();
    auto fail = [&why](TKvLoadProblem problem, qint64 offset = -1, const QString& reason = QString()) {
        why.Problem = problem;
        why.Offset = offset;
        why.SystemReason = reason;
        return QByteArray();
    };
    try {
        // A seekable device is read from its start; a sequential one is read from where it is.
        if (!stream.isSequential() && !stream.seek(0))
            return fail(lpUnreadable, -1, stream.errorString());
        // peek leaves the bytes in the device, so the plain-text path reads "object" as well.
        const QByteArray head = stream.peek(6);
        QByteArray text;
        if (head == "object") {
            // For a sized device the size is tested first, so a failure of ReadAllBounded there is
            // reported as unreadable.
            if (!stream.isSequential() && stream.size() > maxBytes)
                return fail(lpTooLarge);
            if (!ReadAllBounded(stream, text, maxBytes))
                return fail(stream.isSequential() ? lpTooLarge : lpUnreadable, -1, stream.errorString());
            return text;
        }
        TInflater inflater;
        char buffer[ZlibStep];
        qint64 read = 0;
        for (;;) {
            const qint64 n = stream.read(buffer, sizeof(buffer));
            if (n < 0)
                return fail(lpUnreadable, read, stream.errorString());
            // An empty device gives lpNotThisKind at offset 0. Running out after some bytes but
            // before the zlib stream ended gives lpCutShort at the count read.
            if (n == 0)
                return fail(read == 0 ? lpNotThisKind : lpCutShort, read); // ended before the zlib stream did
            read += n;
            switch (inflater.Feed(buffer, qsizetype(n), text, maxBytes)) {
            case TInflater::irEnd: return text;
            // Consumed counts compressed bytes taken. A zlib header is two bytes, so an error
            // within them means the data never was a zlib stream.
            case TInflater::irError:
                // Neither plain text nor a zlib stream from its first bytes on: some other file.
                return fail(inflater.Consumed() <= 2 ? lpNotThisKind : lpDamaged, inflater.Consumed());
            case TInflater::irTooLarge: return fail(lpTooLarge);
            case TInflater::irMore: break;
            }
        }
    } catch (const std::bad_alloc&) {
        // An allocation failure while growing the text is reported as too large.
        return fail(lpTooLarge);
    }
}

bool CopyMaybeCompressed(QIODevice& source, QIODevice& dest, bool compressed)
{
    char in[ZlibStep];
    if (!compressed) {
        for (;;) {
            const qint64 n = source.read(in, sizeof(in));
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            // A short write counts as failure.
            if (dest.write(in, n) != n)
                return false;
        }
    }
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    char out[ZlibStep];
    bool ok = true;
    bool finished = false;
    while (ok && !finished) {
        const qint64 n = source.read(in, sizeof(in));
        if (n < 0) {
            ok = false;
            break;
        }
        // An empty read marks the end of the source; that round calls deflate with Z_FINISH to
        // flush and close the stream.
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(in);
        z.avail_in = uInt(n);
        // deflate runs until it leaves output room unused, which means it has taken all of this
        // round's input; a full buffer may have more pending.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = uInt(sizeof(out));
            const int r = deflate(&z, flush);
            if (r == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const qint64 produced = qint64(sizeof(out)) - qint64(z.avail_out);
            if (produced > 0 && dest.write(out, produced) != produced) {
                ok = false;
                break;
            }
            // Only Z_STREAM_END sets finished, so a source that fails partway answers false.
            if (r == Z_STREAM_END)
                finished = true;
        } while (z.avail_out == 0);
    }
    // deflateEnd runs on every path after a successful init.
    deflateEnd(&z);
    return ok && finished;
}

QString FindNameValue(const QByteArray& text, const QString& name)
{
    qsizetype start = 0;
    while (start < text.size()) {
        // Lines split at '\n'; a trailing '\r' is removed by the trims below.
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start);
        start = end + 1;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        // The key is decoded as Latin-1 and compared without case, so "doctype = x" matches
        // DocType.
        const QString key = QString::fromLatin1(line.left(eq).trimmed());
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = line.mid(eq + 1).trimmed();
        // Example: 'It''s' gives It's, and an unclosed 'abc gives abc.
        if (value.startsWith('\'')) {
            // Surrounding apostrophes removed, doubled ones reduced; an unclosed quote takes the rest.
            QByteArray unquoted;
            for (qsizetype i = 1; i < value.size(); ++i) {
                if (value[i] == '\'') {
                    if (i + 1 < value.size() && value[i + 1] == '\'') {
                        unquoted += '\'';
                        ++i;
                        continue;
                    }
                    break;
                }
                unquoted += value[i];
            }
            value = unquoted.trimmed();
        }
        // The first matching line wins, and its value is decoded with the legacy code page; no
        // match gives an empty string.
        return FromCodePage(value, LegacyCodePage());
    }
    return QString();
}

QString UniqueComponentName(const TKvComponent& component, const QString& baseName)
{
    const TKvComponent* owner = component.Owner();
    // Without an owner there are no siblings, so every name is free.
    auto taken = [&](const QString& name) {
        if (!owner)
            return false;
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            const TKvComponent* other = owner->Component(i);
            // The component itself is skipped, so keeping its own name is no clash.
            if (other != &component && other->Name().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // With siblings Image and Image1 and base name Image, Image and Image1 are taken and the
    // answer is Image2.
    QString name = baseName;
    // Among n siblings one of the first n + 1 candidates is free.
    for (int i = 1; taken(name); ++i)
        name = baseName + QString::number(i);
    return name;
}

bool ComponentToText(const TKvComponent& component, QIODevice& stream)
{
    try {
        // The text is rendered under the component's own name.
        const QByteArray text = ObjectToText(component, component.Name());
        return stream.write(text) == text.size();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// ---- length-prefixed fields ----

bool WriteLengthPrefixed(QIODevice& stream, const QByteArray& bytes)
{
    // The count is written as 8 bytes, lowest byte first, and ReadLengthPrefixed reads it in the
    // same order.
    const quint64 n = quint64(bytes.size());
    char count[8];
    for (int i = 0; i < 8; ++i)
        count[i] = char((n >> (8 * i)) & 0xFF);
    return stream.write(count, 8) == 8 && stream.write(bytes) == bytes.size();
}

bool ReadLengthPrefixed(QIODevice& stream, QByteArray& bytes)
{
    bytes.clear();
    char count[8];
    if (stream.read(count, 8) != 8)
        return false;
    quint64 u = 0;
    for (int i = 0; i < 8; ++i)
        u |= quint64(quint8(count[i])) << (8 * i);
    // A count above the qint64 maximum becomes negative and, like 0, reads as an empty field with
    // the 8 count bytes consumed.
    const qint64 n = qint64(u);
    if (n <= 0)
        return true;
    if (!stream.isSequential()) {
        // Never allocate more than the stream still holds.
        if (n > stream.size() - stream.pos())
            return false;
        // A short read leaves fewer bytes than the count and answers false.
        bytes = stream.read(n);
        return bytes.size() == n;
    }
    // A stream that cannot tell its size is read piece by piece, up to a sane bound.
    if (n > MaxInflatedSize)
        return false;
    char buffer[ZlibStep];
    // Reading goes in 16 KB pieces until the count is reached; a read giving nothing first ends
    // with false.
    while (bytes.size() < n) {
        const qint64 want = std::min<qint64>(qint64(sizeof(buffer)), n - bytes.size());
        const qint64 got = stream.read(buffer, want);
        if (got <= 0)
            return false;
        bytes.append(buffer, qsizetype(got));
    }
    return true;
}

// ---- components and documents ----

const TKvClassInfo& ComponentClassInfo()
{
    static const TKvClassInfo info{
        "TComponent",
        nullptr,
        {
            [] {
                TKvPropInfo p = AccessorProp<TKvComponent>("Name", pkString, [](const TKvComponent& c) { return c.Name(); },
                                                           [](TKvComponent& c, const QVariant& v) { c.SetName(v.toString()); });
                p.Stored = false; // the header carries it
                return p;
            }(),
            [] {
                TKvPropInfo p = AccessorProp<TKvComponent>("Tag", pkInteger, [](const TKvComponent& c) { return c.Tag(); },
                                                           [](TKvComponent& c, const QVariant& v) { c.SetTag(v.toInt()); });
                // With a default of 0, a Tag of 0 need not be written.
                p.HasDefault = true;
                p.Default = 0;
                return p;
            }(),
        }};
    return info;
}

TKvXIni::TKvXIni(TKvComponent* owner) : TKvComponent(owner) {}

const TKvClassInfo& TKvXIni::StaticClassInfo()
{
    static const TKvClassInfo info{
        "TKvXIni",
        &ComponentClassInfo(),
        {
            AccessorProp<TKvXIni>("DocType", pkString, [](const TKvXIni& d) { return d.DocType(); },
                                  [](TKvXIni& d, const QVariant& v) { d.SetDocType(v.toString()); }),
            AccessorProp<TKvXIni>("DocVer", pkInteger, [](const TKvXIni& d) { return d.DocVer(); },
                                  [](TKvXIni& d, const QVariant& v) { d.SetDocVer(v.toInt()); }),
        }};
    return info;
}

void TKvXIni::Clear() {}

int TKvXIni::CheckDocType(const QString&, int)
{
    // The base class loads any document type; subclasses refuse or convert by overriding this.
    return dcLoad;
}

bool TKvXIni::ConvertDoc(const QString&, int, const QByteArray&)
{
    // The base class has nothing to convert and reports success.
    return true;
}

void TKvXIni::BeforeSave() {}

bool TKvXIni::LoadFromStream(QIODevice& stream)
{
    FLoadError = false;
    FLoadFailure = TKvLoadFailure();
    try {
        const QByteArray text = ReadFileText(stream, MaxTextSize(), &FLoadFailure);
        // Any empty text counts as a failed load, and a problem kind is filled in when
        // ReadFileText left none.
        if (text.isEmpty()) {
            if (FLoadFailure.Problem == lpNone)
                FLoadFailure.Problem = lpNotThisKind; // an empty file
            FLoadError = true;
            return false;
        }
        return LoadFromText(text);
    } catch (const std::bad_alloc&) {
        FLoadFailure.Problem = lpTooLarge;
        return false;
    }
}

bool TKvXIni::LoadFromText(const QByteArray& text)
{
    const QString docType = FindNameValue(text, QStringLiteral("DocType"));
    bool ok = false;
    // A missing or non-numeric DocVer counts as version 0.
    int docVer = FindNameValue(text, QStringLiteral("DocVer")).toInt(&ok);
    if (!ok)
        docVer = 0;
    // ConvertDoc is called on a cleared object, as ReadText is.
    Clear();
    // Anything CheckDocType answers besides dcLoad and dcConvert refuses the document.
    switch (CheckDocType(docType, docVer)) {
    // True here makes the first line this object's header, so a loaded document keeps its own
    // name.
    case dcLoad: return ReadText(text, true);
    case dcConvert: return ConvertDoc(docType, docVer, text);
    default:
        FLoadError = true;
        FLoadFailure = {lpNotThisKind, -1, QString()};
        return false;
    }
}

bool TKvXIni::ReadText(const QByteArray& text, bool replaceHeader)
{
    Clear();
    // Empty text leaves the object cleared and counts as read.
    if (text.isEmpty())
        return true;
    try {
        // With ReplaceHeader the first line counts as this object's own header, whatever it
        // says, so the object keeps its name.
        TKvTextReadReport report;
        if (!kvtext::ReadObjectTextAs(text, *this, replaceHeader, nullptr, &report)) {
            // The report tells text that ended before the object closed from text that does not
            // parse, and gives where it went wrong.
            FLoadFailure = {report.EndedEarly ? lpCutShort : lpDamaged, report.ErrorOffset, QString()};
            return false;
        }
        // Refused pictures do not fail the load: it answers true while the failure record tells
        // the caller.
        if (report.RefusedPictures > 0)
            FLoadFailure = {lpDamagedPicture, -1, QString()};
        return true;
    } catch (const std::bad_alloc&) {
        FLoadFailure = {lpTooLarge, -1, QString()};
        return false;
    }
}

bool TKvXIni::SaveToStream(QIODevice& stream, bool compressed)
{
    FSaveRefusal.clear();
    try {
        // BeforeSave runs before the text is rendered, so what it changes is saved.
        BeforeSave();
        const QByteArray text = ObjectToText(*this, Name());
        // Compared with the same MaxTextSize the loader uses, so any saved text can be read back.
        if (text.size() > MaxTextSize()) {
            // A file that could not be opened again is worse than no save at all.
            constexpr double mb = 1024.0 * 1024.0;
            // Example: 300.2 MB of text against a 200 MB limit reads "301 MB" and "200 MB"; the
            // size is rounded up and the limit down.
            FSaveRefusal = QStringLiteral("The document is too large to be opened again: its text would take %1 MB, "
                                          "at most %2 MB can be read. Use smaller pictures.")
                               .arg(std::ceil(double(text.size()) / mb), 0, 'f', 0)
                               .arg(std::floor(double(MaxTextSize()) / mb), 0, 'f', 0);
            return false;
        }
        const QByteArray data = compressed ? ZlibCompress(text) : text;
        // Empty data here means compression failed.
        if (data.isEmpty())
            return false;
        return stream.write(data) == data.size();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TKvXIni::LoadFromFile(const QString& fileName)
{
    // Documents are regular files: a pipe would keep the caller waiting for a writer, a device
    // such as /dev/zero would be read without end.
    FLoadFailure = TKvLoadFailure();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        FLoadFailure.Problem = lpUnreadable;
        // The reason tells an existing non-regular path from a missing one.
        FLoadFailure.SystemReason = QFileInfo::exists(fileName) ? QStringLiteral("not a regular file")
                                                                : QStringLiteral("no such file");
        return false;
    }
    QFile file(fileName);
    // A file that opens as sequential is also refused, since its size and start could not be
    // relied on.
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) {
        FLoadFailure.Problem = lpUnreadable;
        FLoadFailure.SystemReason = file.errorString();
        return false;
    }
    return LoadFromStream(file);
}

bool TKvXIni::SaveToFile(const QString& fileName, bool compressed)
{
    if (fileName.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!SaveToStream(file, compressed)) {
        // Discards what was written, so the target is not replaced.
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

TKvXRegIni::TKvXRegIni(TKvComponent* owner) : TKvXIni(owner) {}

const TKvClassInfo& TKvXRegIni::StaticClassInfo()
{
    // TKvXRegIni adds no published properties of its own.
    static const TKvClassInfo info{"TKvXRegIni", &TKvXIni::StaticClassInfo(), {}};
    return info;
}

void TKvXRegIni::Clear()
{
    TKvXIni::Clear();
    // The registry key is not a published property, so it is reset here by hand.
    FRegistryKey.clear();
}

// ---- blobs ----

const TKvClassInfo& TKvStreamProp::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvStreamProp", nullptr, BlobProperties<TKvStreamProp>(), {},
                                   BlobExtras<TKvStreamProp>()};
    return info;
}

void TKvStreamProp::Assign(const TKvStreamProp& source)
{
    // Bytes and flag are both copied, so the copy is saved the way the source is.
    FData = source.FData;
    FCompressed = source.FCompressed;
}

TKvStoredStream::TKvStoredStream(TKvComponent* owner) : TKvComponent(owner) {}

const TKvClassInfo& TKvStoredStream::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvStoredStream", &ComponentClassInfo(), BlobProperties<TKvStoredStream>(), {},
                                   BlobExtras<TKvStoredStream>()};
    return info;
}

// ---- collections ----

namespace {

// Declared ahead because CopyProperties and CopyPublished call each other.
void CopyPublished(TKvPersistent& dest, TKvPersistent& source, int depth);

// Copies Props and Extras (properties of Dest's class) from the properties of the same names and
// kinds Source's class has.
void CopyProperties(TKvPersistent& dest, TKvPersistent& source, const std::vector<TKvPropInfo>& props,
                    const std::vector<const TKvExtraPropInfo*>& extras, int depth)
{
    // Past MaxDepth copying stops, so a deep chain of nested objects, or one that loops back,
    // ends.
    if (depth > MaxDepth)
        return;
    const TKvClassInfo& sourceInfo = source.ClassInfo();
    for (const TKvPropInfo& p : props) {
        const TKvPropInfo* s = sourceInfo.Find(QLatin1String(p.Name));
        // A property missing from the source, or of another kind, is skipped, so classes sharing
        // only some names copy just those.
        if (!s || s->Kind != p.Kind)
            continue;
        switch (p.Kind) {
        case pkFont:
            // Fonts and pictures are reached through Ref and stored into Dest as new values.
            if (s->Ref)
                if (auto* font = static_cast<TKvFont*>(s->Ref(source)))
                    StoreFont(p, dest, TKvFont(*font));
            break;
        case pkPicture:
            if (s->Ref)
                if (auto* picture = static_cast<TKvPicture*>(s->Ref(source)))
                    StorePicture(p, dest, TKvPicture(*picture));
            break;
        case pkObject: {
            auto* d = p.Ref ? static_cast<TKvPersistent*>(p.Ref(dest)) : nullptr;
            auto* from = s->Ref ? static_cast<TKvPersistent*>(s->Ref(source)) : nullptr;
            // Both objects must exist and be different objects; copying one onto itself is
            // skipped.
            if (d && from && d != from)
                CopyPublished(*d, *from, depth + 1);
            break;
        }
        case pkCollection: {
            auto* d = p.Ref ? static_cast<TKvOwnedCollection*>(p.Ref(dest)) : nullptr;
            auto* from = s->Ref ? static_cast<TKvOwnedCollection*>(s->Ref(source)) : nullptr;
            if (!d || !from || d == from)
                break;
            auto* dc = dynamic_cast<TKvCollection*>(d);
            auto* fc = dynamic_cast<TKvCollection*>(from);
            // Two TKvCollections use their own Assign; otherwise Dest is cleared and gets one new
            // item per source item.
            if (dc && fc) {
                dc->Assign(*fc);
                break;
            }
            d->Clear();
            for (int i = 0; i < from->Count(); ++i)
                if (TKvCollectionItem* item = d->Add())
                    CopyPublished(*item, *from->Item(i), depth + 1);
            break;
        }
        default:
            // Other kinds copy through the source's getter and Dest's setter, and both must exist.
            if (p.Set && s->Get)
                p.Set(dest, s->Get(source));
            break;
        }
    }
    for (const TKvExtraPropInfo* e : extras) {
        const TKvExtraPropInfo* s = FindExtra(sourceInfo, QLatin1String(e->Name));
        QByteArray bytes;
        // Extras pass through bytes: the source writes them and Dest reads them. For "CData" that
        // means compressing and inflating again.
        if (s && s->Write && e->Read && s->Write(source, bytes))
            e->Read(dest, bytes);
    }
}

void CopyPublished(TKvPersistent& dest, TKvPersistent& source, int depth)
{
    CopyProperties(dest, source, dest.ClassInfo().Properties(), ExtraProperties(dest.ClassInfo()), depth);
}

} // namespace

void AssignOwnPublished(const TKvClassInfo& info, TKvPersistent& dest, const TKvPersistent& source)
{
    // Assigning an object to itself does nothing.
    if (&dest == &source)
        return;
    std::vector<const TKvExtraPropInfo*> extras;
    // Only Info's own properties and its own extras are copied, not those its ancestors define.
    for (const TKvExtraPropInfo& e : info.Extra)
        extras.push_back(&e);
    // CopyProperties takes a non-const source because Ref answers writable pointers.
    CopyProperties(dest, const_cast<TKvPersistent&>(source), info.Own, extras, 0);
}

void AssignPublished(TKvPersistent& dest, const TKvPersistent& source)
{
    if (&dest != &source)
        CopyPublished(dest, const_cast<TKvPersistent&>(source), 0);
}

TKvCollectionItem* TKvCollection::Find(const QString& name) const
{
    // The first item whose display name matches without case is answered; none gives null.
    for (int i = 0; i < Count(); ++i)
        if (ItemDisplayName(*Item(i)).compare(name, Qt::CaseInsensitive) == 0)
            return Item(i);
    return nullptr;
}

void TKvCollection::Assign(const TKvCollection& source)
{
    if (&source == this)
        return;
    // Dest is cleared first, so a failed Add leaves it shorter than the source.
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        if (TKvCollectionItem* item = Add())
            AssignItem(*item, *source.Item(i));
}

QString TKvCollection::ItemDisplayName(const TKvCollectionItem& item) const
{
    // Items without a string DisplayName fall back to their class name, so a search for that class
    // name finds the first such item.
    const TKvPropInfo* p = item.ClassInfo().Find(QStringLiteral("DisplayName"));
    if (p && p->Kind == pkString && p->Get)
        return p->Get(item).toString();
    return item.ClassName();
}

void TKvCollection::AssignItem(TKvCollectionItem& dest, const TKvCollectionItem& source)
{
    AssignPublished(dest, source);
}
