#include "PdfRewriter.h"

#include <qpdf/qpdf-c.h>

#include <memory>

namespace kest::manual
{
namespace
{
/** One libqpdf handle, cleaned up with its buffers whatever happens. */
struct Handle
{
    Handle()
        : data (qpdf_init())
    {
    }
    ~Handle() { qpdf_cleanup (&data); }

    juce::String lastError() const
    {
        if (qpdf_has_error (data) == QPDF_TRUE)
            return qpdf_get_error_full_text (data, qpdf_get_error (data));
        return "unknown failure";
    }

    qpdf_data data;

    JUCE_DECLARE_NON_COPYABLE (Handle)
};

juce::String firstWarning (qpdf_data data)
{
    return qpdf_more_warnings (data) == QPDF_TRUE
               ? juce::String (qpdf_get_error_full_text (data, qpdf_next_warning (data)))
               : juce::String();
}
} // namespace

juce::Result PdfRewriter::rewrite (const juce::MemoryBlock& pdf, juce::MemoryBlock& rewritten)
{
    {
        // The table the input comes with is known to be wrong: it is rebuilt from the objects themselves, quietly.
        Handle in;
        qpdf_set_suppress_warnings (in.data, QPDF_TRUE);
        if ((qpdf_read_memory (in.data, "manual", static_cast<const char*> (pdf.getData()),
                               (unsigned long long) pdf.getSize(), nullptr) &
             QPDF_ERRORS) != 0)
            return juce::Result::fail ("the PDF cannot be read again: " + in.lastError());

        if ((qpdf_init_write_memory (in.data) & QPDF_ERRORS) != 0)
            return juce::Result::fail ("the PDF cannot be written again: " + in.lastError());
        qpdf_set_object_stream_mode (in.data, qpdf_o_preserve);
        qpdf_set_stream_data_mode (in.data, qpdf_s_preserve);
        qpdf_set_deterministic_ID (in.data, QPDF_TRUE);
        if ((qpdf_write (in.data) & QPDF_ERRORS) != 0)
            return juce::Result::fail ("the PDF cannot be written again: " + in.lastError());
        rewritten.replaceAll (qpdf_get_buffer (in.data), (size_t) qpdf_get_buffer_length (in.data));
    }

    // What is staged must be whole as it stands: read without any repair, and checked as "qpdf --check" does.
    Handle check;
    qpdf_set_suppress_warnings (check.data, QPDF_TRUE);
    qpdf_set_attempt_recovery (check.data, QPDF_FALSE);
    if (qpdf_read_memory (check.data, "rewritten manual", static_cast<const char*> (rewritten.getData()),
                          (unsigned long long) rewritten.getSize(), nullptr) != QPDF_SUCCESS ||
        qpdf_check_pdf (check.data) != QPDF_SUCCESS)
    {
        const auto warning = firstWarning (check.data);
        return juce::Result::fail ("the rewritten PDF does not pass its check: " +
                                   (warning.isNotEmpty() ? warning : check.lastError()));
    }
    return juce::Result::ok();
}
} // namespace kest::manual
