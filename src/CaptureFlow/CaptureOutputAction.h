#pragma once

#include <QString>

#include <optional>

// What to do with a finished screenshot instead of the completion settings: recognise its text (joining the
// lines or not), copy it, save it to the default folder, open it in the editor, or pin it.
class CaptureOutputAction
{
public:
    enum class Kind { ocr, copy, save, annotate, pin };

    static CaptureOutputAction ocr(bool collapsingLinebreaks) { return CaptureOutputAction(Kind::ocr, collapsingLinebreaks); }
    static CaptureOutputAction copy() { return CaptureOutputAction(Kind::copy); }
    static CaptureOutputAction save() { return CaptureOutputAction(Kind::save); }
    static CaptureOutputAction annotate() { return CaptureOutputAction(Kind::annotate); }
    static CaptureOutputAction pin() { return CaptureOutputAction(Kind::pin); }

    // The word in any letter case, compared whole: "copy", "save", "annotate", "pin", "ocr". "ocr" joins the
    // recognised lines only when `linebreaks` is given as false. Any other word (with blanks too) gives nothing.
    static std::optional<CaptureOutputAction> parse(const QString& word, std::optional<bool> linebreaks = std::nullopt);

    Kind kind() const { return m_kind; }
    // Meaningful for ocr only.
    bool collapsingLinebreaks() const { return m_collapsingLinebreaks; }

    bool operator==(const CaptureOutputAction& other) const
    {
        return m_kind == other.m_kind && (m_kind != Kind::ocr || m_collapsingLinebreaks == other.m_collapsingLinebreaks);
    }

private:
    explicit CaptureOutputAction(Kind kind, bool collapsingLinebreaks = false)
        : m_kind(kind)
        , m_collapsingLinebreaks(collapsingLinebreaks)
    {
    }

    Kind m_kind;
    bool m_collapsingLinebreaks;
};
