/*
 * Loads a skin from an indexed resource container into picture lists, form sections and free
 * texts, and applies a section to attached components. LoadFromContainer dispatches each entry on
 * the absolute value of its type. ParseSkinForm turns a form text into a section of object blocks,
 * and sections of the same name are merged. ApplySection picks the attached components by form
 * name and reads each from the block of its own name. ConvertPackSkin rebuilds a nested resource
 * table as such a container.
 */
#include "KvXSkinData.h"

#include "KvRStream.h"
#include "KvResTables.h"

#include <QBuffer>

#include <algorithm>
#include <cstdlib>

namespace {

// Leading blanks and tabs of a line.
int Indentation(const QByteArray& line)
{
    int n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
        ++n;
    return n;
}

bool StartsWithWord(const QByteArray& trimmed, const char* word)
{
    const QByteArray w(word);
    // Only the line's prefix is lowered, so Word must be given in lower case.
    return trimmed.size() >= w.size() && trimmed.left(w.size()).toLower() == w;
}

QList<QByteArray> Lines(const QByteArray& text)
{
    // Dropping a trailing CR makes CR LF and LF texts split alike; a final newline leaves one
    // empty last line.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

QString SectionName(const QByteArray& line)
{
    QString name = FromWin1252(line.trimmed());
    // "[Main]" gives "Main"; a line without both brackets is kept as trimmed.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2).trimmed();
    return name;
}

// The count a pack skin's first text gives for Key; -1 when it is missing or not a number.
int SkinCount(const QByteArray& text, const char* key)
{
    bool ok = false;
    const int value = FindNameValue(text, QString::fromLatin1(key)).toInt(&ok);
    // A negative count counts as missing: "-3" gives -1.
    return ok && value >= 0 ? value : -1;
}

} // namespace

const TKvXSkinBlock* TKvXSkinSection::FindBlock(const QString& name) const
{
    for (const TKvXSkinBlock& b : Blocks)
        if (!name.isEmpty() && b.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

TKvXSkinSection ParseSkinForm(const QByteArray& text)
{
    TKvXSkinSection section;
    const QList<QByteArray> lines = Lines(text);
    if (lines.isEmpty())
        return section;
    section.Name = SectionName(lines.front());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray head = lines[i].trimmed();
        if (!StartsWithWord(head, "object"))
            continue;
        const int indent = Indentation(lines[i]);
        qsizetype end = i + 1;
        // With "object" at indent 2, an "end" at indent 4 belongs to a nested item and is skipped;
        // the first "end" at indent 2 or less closes the block.
        while (end < lines.size() &&
               !(Indentation(lines[end]) <= indent && StartsWithWord(lines[end].trimmed(), "end")))
            ++end;
        // Without a closing "end", this block and everything after it are dropped.
        if (end >= lines.size())
            break;
        TKvXSkinBlock block;
        // "object Name: Class": the component name is the word between "object" and ":".
        const QByteArray rest = head.mid(6);
        const qsizetype colon = rest.indexOf(':');
        // Without a colon the name is empty and the whole rest is the class name.
        block.Name = FromWin1252(colon >= 0 ? rest.left(colon).trimmed() : QByteArray());
        block.ClassName = FromWin1252(colon >= 0 ? rest.mid(colon + 1).trimmed() : rest.trimmed());
        for (qsizetype k = i; k <= end; ++k) {
            // Strips the object line's indentation from every line of the block, but never more
            // than a line has; the lines, "end" included, are joined with CR LF.
            block.Text += lines[k].mid(std::min<qsizetype>(indent, Indentation(lines[k])));
            block.Text += "\r\n";
        }
        section.Blocks.push_back(std::move(block));
        // Parsing resumes after the block's "end", so nested objects never become blocks of their
        // own.
        i = end;
    }
    return section;
}

// ---- settings base ----

TKvXSkinSettings::TKvXSkinSettings(TKvComponent* owner) : TKvComponent(owner) {}

const TKvClassInfo& TKvXSkinSettings::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvXSkinSettings", &ComponentClassInfo(), {}};
    return info;
}

void TKvXSkinSettings::Reset() {}

// ---- skin data ----

TKvXSkinData::TKvXSkinData(TKvComponent* owner) : TKvComponent(owner) {}

const TKvClassInfo& TKvXSkinData::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvXSkinData", &ComponentClassInfo(), {}};
    return info;
}

void TKvXSkinData::Clear()
{
    // Attached components are kept, so they survive a reload.
    FImages.Clear();
    FSections.clear();
    FTexts.clear();
}

TKvXSkinSection& TKvXSkinData::SectionFor(const QString& name)
{
    for (TKvXSkinSection& s : FSections)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    // Creates the section when missing; the returned reference stays valid only until FSections
    // grows again.
    FSections.push_back(TKvXSkinSection{name, {}});
    return FSections.back();
}

const TKvXSkinSection* TKvXSkinData::FindSection(const QString& name) const
{
    for (const TKvXSkinSection& s : FSections)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QByteArray TKvXSkinData::SectionText(const QString& name) const
{
    // Texts of the same section name are all kept; the first one loaded wins.
    for (const auto& [section, text] : FTexts)
        if (section.compare(name, Qt::CaseInsensitive) == 0)
            return text;
    return QByteArray();
}

bool TKvXSkinData::LoadFromContainer(QIODevice& stream)
{
    Clear();
    TKvXResStream container;
    if (!container.Open(omRead, 0, &stream))
        return false;
    bool ok = true;
    for (qint64 i = 0; ok && i < container.EntryCount(); ++i) {
        QByteArray data;
        // Positive and negative entry types are handled alike.
        const int type = std::abs(container.EntryType(i));
        if (!container.ReadEntry(i, data)) {
            ok = false;
            break;
        }
        switch (type) {
        case rtImageList1:
            // Add appends the list before it is filled; a failed list is removed with everything
            // else at the end.
            ok = FImages.Add().LoadFromLayout1(data);
            break;
        case rtImageList2:
            ok = FImages.Add().LoadFromLayout2(data);
            break;
        case rtSkinForm: {
            TKvXSkinSection parsed = ParseSkinForm(data);
            TKvXSkinSection& section = SectionFor(parsed.Name);
            // Blocks of a section are appended in load order, so FindBlock sees the earliest
            // entry's block first.
            for (TKvXSkinBlock& b : parsed.Blocks)
                section.Blocks.push_back(std::move(b));
            break;
        }
        case rtSkinText: {
            const qsizetype eol = data.indexOf('\n');
            const QByteArray first = eol < 0 ? data : data.left(eol);
            // SectionName trims the first line, which removes its CR; an entry without a newline
            // gives an empty text.
            FTexts.emplace_back(SectionName(first), eol < 0 ? QByteArray() : data.mid(eol + 1));
            break;
        }
        default:
            break; // entries of other kinds belong to other parts of a skin
        }
    }
    container.Close();
    // A failed load discards everything read so far, so the skin is empty.
    if (!ok)
        Clear();
    return ok;
}

bool TKvXSkinData::LoadFromContainer(const QByteArray& bytes)
{
    // QBuffer needs a modifiable array, so it reads a local copy that lives for the whole call.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return LoadFromContainer(buffer);
}

void TKvXSkinData::Attach(const QString& formName, TKvComponent* object)
{
    if (object)
        FAttached.emplace_back(formName, object);
}

void TKvXSkinData::Detach(TKvComponent* object)
{
    // Removes every attachment of that object, under any form name.
    std::erase_if(FAttached, [object](const auto& a) { return a.second == object; });
}

bool TKvXSkinData::ApplySection(const QString& sectionName, const QString& formName)
{
    const TKvXSkinSection* section = FindSection(sectionName);
    if (!section)
        return false;
    bool ok = true;
    for (const auto& [form, object] : FAttached) {
        if (form.compare(formName, Qt::CaseInsensitive) != 0)
            continue;
        if (const TKvXSkinBlock* block = section->FindBlock(object->Name()))
            ok = ReadObjectText(block->Text, *object) && ok;
    }
    return ok;
}

QByteArray RenameSkinForm(const QByteArray& text)
{
    // Latin-1 maps every byte to one character and back, so the bytes outside the names survive.
    QString s = QString::fromLatin1(text);
    // Matching ignores case, so "kvskinmap" also becomes "KvXSkinMap".
    s.replace(QLatin1String("KvSkinMap"), QLatin1String("KvXSkinMap"), Qt::CaseInsensitive);
    s.replace(QLatin1String("TKvSkinStrings"), QLatin1String("TKvXSkinStrings"), Qt::CaseInsensitive);
    return s.toLatin1();
}

bool ConvertPackSkin(const QByteArray& packSkin, QByteArray& container, const TKvXSkinRenamer& renamer)
{
    container.clear();
    QByteArray source = packSkin;
    QBuffer in(&source);
    QBuffer out(&container);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::ReadWrite))
        return false;
    TKvResReader table(&in, 0);
    table.ReadTable();
    TKvXResStream result;
    if (!result.Open(omCreate | omWrite, 0, &out))
        return false;
    bool ok = true;
    try {
        if (table.Count() > 0) {
            QByteArray header;
            ok = table.ReadEntry(0, header);
            const int images = SkinCount(header, "imagescount");
            const int forms = SkinCount(header, "formscount");
            // Entry 0 is the header, entry 1 is skipped, the lists follow from entry 2, then the
            // forms. With 3 images and 2 forms the table needs at least 7 entries. The sum is
            // taken in qint64 so that large counts cannot overflow.
            ok = ok && images >= 0 && forms >= 0 && qint64(images) + forms + 2 <= table.Count();
            ok = ok && result.BeginUpdate();
            for (int i = 0; ok && i < images; ++i) {
                QByteArray list;
                ok = table.ReadEntry(i + 2, list) && result.AddEntry(-rtImageList1, list);
            }
            for (int i = 0; ok && i < forms; ++i) {
                QByteArray form;
                // The forms start after the lists: with 3 images they are entries 5 and 6.
                ok = table.ReadEntry(images + 2 + i, form) &&
                     result.AddEntry(-rtSkinForm, renamer ? renamer(form) : form);
            }
            // EndUpdate runs only when an update was begun, and it runs even after a failure.
            if (result.InUpdate())
                ok = result.EndUpdate() && ok;
        }
    } catch (const std::exception&) {
        // A thrown exception becomes false, and the result is still closed below.
        ok = false;
    }
    result.Close();
    return ok;
}
