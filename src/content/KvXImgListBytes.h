#pragma once
// Little-endian fields of the picture-list, image-set and thumbnail-cache layouts, read from and
// written to byte arrays. The reader checks every length against the bytes that are left before
// it takes anything, so a count or size from a file never drives an allocation by itself.
#include "document/KvClasses.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QtEndian>
#include <QtGlobal>

// Texts of sets and caches (titles, names) are written as UTF-8; those made elsewhere may hold
// Windows-1252 text, which is taken when the bytes are not valid UTF-8.
inline QString DecodeSetText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8(bytes);
    return utf8.hasError() ? FromWin1252(bytes) : s;
}

class TKvByteReader {
public:
    explicit TKvByteReader(const QByteArray& data) : FData(data) {}

    qint64 Position() const { return FPos; }
    qint64 Remaining() const { return FData.size() - FPos; }
    bool AtEnd() const { return Remaining() <= 0; }

    bool ReadInt16(qint16& value) { return ReadLE(value); }
    bool ReadInt32(qint32& value) { return ReadLE(value); }
    bool ReadInt64(qint64& value) { return ReadLE(value); }
    bool ReadByte(quint8& value) { return ReadLE(value); }

    // Count bytes; false (nothing taken) when fewer are left or Count is negative.
    bool ReadBytes(qint64 count, QByteArray& out)
    {
        if (count < 0 || count > Remaining())
            return false;
        out = FData.mid(FPos, count);
        FPos += count;
        return true;
    }
    // An int64 length and that many bytes; a length of 0 or below gives no bytes.
    bool ReadLengthPrefixed(QByteArray& out)
    {
        qint64 length = 0;
        if (!ReadInt64(length))
            return false;
        if (length <= 0) {
            out.clear();
            return true;
        }
        return ReadBytes(length, out);
    }

private:
    template <typename T>
    bool ReadLE(T& value)
    {
        if (Remaining() < qint64(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(FData.constData() + FPos);
        FPos += qint64(sizeof(T));
        return true;
    }

    const QByteArray& FData;
    qint64 FPos = 0;
};

class TKvByteWriter {
public:
    QByteArray Out;

    void WriteInt16(qint16 value) { WriteLE(value); }
    void WriteInt32(qint32 value) { WriteLE(value); }
    void WriteInt64(qint64 value) { WriteLE(value); }
    void WriteByte(quint8 value) { Out.append(char(value)); }
    void WriteBytes(const QByteArray& bytes) { Out.append(bytes); }
    void WriteLengthPrefixed(const QByteArray& bytes)
    {
        WriteInt64(bytes.size());
        Out.append(bytes);
    }

private:
    template <typename T>
    void WriteLE(T value)
    {
        char buffer[sizeof(T)];
        qToLittleEndian<T>(value, buffer);
        Out.append(buffer, qsizetype(sizeof(T)));
    }
};
