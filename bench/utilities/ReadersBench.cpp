// The readers of outside text: the XML reader beside the toolkit's own parser on a bank of 128 presets and on a
// 16 MB state full of notes, a value of references too long for the toolkit's parser refused and the longest one
// accepted read by that parser, the refusal of deep nesting, and the JSON reader on an update reply and on 1 MB.
// Prints "name value unit" lines.
#include "BenchSupport.h"

#include "framework/core/utilities/SafeJsonReader.h"
#include "framework/core/utilities/SafeXmlReader.h"

namespace
{
// Each preset carries one note and twelve parameters, so the text holds 1536 parameter elements in
// all. The child elements belong to their parents and go with bank on return.
juce::String bankText()
{
    juce::XmlElement bank ("bank");
    bank.setAttribute ("manager_format_version", 1);
    bank.setAttribute ("name", "Bench");
    bank.setAttribute ("product_name", "Kest Arvel");
    for (int p = 0; p < 128; ++p)
    {
        auto* preset = bank.createNewChildElement ("preset");
        preset->setAttribute ("name", "Preset " + juce::String (p));
        auto* setup = preset->createNewChildElement ("setup");
        setup->setAttribute ("version", 1);
        setup->createNewChildElement ("scribbles")->createNewChildElement ("scribble")->setAttribute ("text", "n");
        auto* parameters = setup->createNewChildElement ("effect")->createNewChildElement ("parameters");
        for (int i = 0; i < 12; ++i)
        {
            auto* parameter = parameters->createNewChildElement ("parameter");
            parameter->setAttribute ("name", "parameter_" + juce::String (i));
            // Steps of 13 per preset over twelve parameters keep every value different: preset 1,
            // parameter 2 gives 15 * 0.25 = 3.75.
            parameter->setAttribute ("user_value", (p * 13 + i) * 0.25);
        }
    }
    return bank.toString();
}

// A setup filled with copies of one note, its length always below bytes for the large sizes used
// here. The note is plain ASCII, so its length in characters is also its size in bytes.
juce::String notesText (size_t bytes)
{
    const juce::String note = "<scribble id=\"1\" text=\"A note of thirty-two characters\" x=\"10\" y=\"20\" "
                              "height=\"29.5\"/>\n";
    juce::MemoryOutputStream out;
    out << "<setup version=\"1\"><scribbles>\n";
    // The 64 bytes held back leave room for the closing text, which takes 42.
    while (out.getDataSize() + (size_t) note.length() + 64 < bytes)
        out << note;
    out << "</scribbles><effect id=\"TA_BRNM\"/></setup>";
    return out.toString();
}

// The comparison parser, which returns null when the text does not parse. Text elements of white
// space alone, such as the line breaks between notes, are dropped.
std::unique_ptr<juce::XmlElement> toolkitRead (const juce::String& text)
{
    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    return document.getDocumentElement();
}
} // namespace

int main()
{
    // Counted inside the timed work, so a document with the wrong outcome adds one for every run,
    // not one in all.
    int failures = 0;

    const auto bank = bankText();
    bench::printFigure ("xml_bank_128_presets_ms",
                        bench::medianSeconds ([&] { failures += vx::SafeXmlReader::parse (bank) ? 0 : 1; }) * 1e3,
                        "ms");
    bench::printFigure ("xml_bank_128_presets_toolkit_ms",
                        bench::medianSeconds ([&] { failures += toolkitRead (bank) ? 0 : 1; }) * 1e3, "ms");

    const auto notes = notesText (vx::SafeXmlReader::maximumTextBytes - 1024);
    const bench::Runs few { 1, 5 };
    bench::printFigure ("xml_16mb_of_notes_ms",
                        bench::medianSeconds ([&] { failures += vx::SafeXmlReader::parse (notes) ? 0 : 1; }, few) * 1e3,
                        "ms");
    bench::printFigure ("xml_16mb_of_notes_toolkit_ms",
                        bench::medianSeconds ([&] { failures += toolkitRead (notes) ? 0 : 1; }, few) * 1e3, "ms");

    // The toolkit's parser copies a whole attribute value again for every reference in it: one value of references
    // as long as the size cap allows is refused, and the toolkit reads the longest one the reader accepts.
    const auto valueOfReferences = [] (int count)
    { return "<setup text=\"" + juce::String::repeatedString ("&amp;", count) + "\"/>"; };
    // Each reference is five bytes and the element around them 16. Taking off eight references
    // leaves the text at least 24 bytes under the size cap, so it is the references that must get
    // it refused.
    const auto references = valueOfReferences ((int) vx::SafeXmlReader::maximumTextBytes / 5 - 8);
    bench::printFigure (
        "xml_refuse_16mb_value_of_references_ms",
        bench::medianSeconds ([&] { failures += vx::SafeXmlReader::parse (references) ? 1 : 0; }, few) * 1e3, "ms");
    // Finds the largest count n with n * n * 5 within the bound, as n references each copy a value
    // of 5n bytes. With a bound of 500, 10 would fit (500) and 11 would not (605). The products
    // are taken in size_t so that they cannot overflow an int.
    int atBound = 1;
    while ((size_t) (atBound + 1) * (size_t) (atBound + 1) * 5 <= vx::SafeXmlReader::maximumReferenceWork)
        ++atBound;
    const auto boundText = valueOfReferences (atBound);
    // Checked outside the timing: the next figure only means something if the reader does let this
    // value through to the toolkit.
    failures += vx::SafeXmlReader::parse (boundText) ? 0 : 1;
    bench::printFigure ("xml_toolkit_reads_value_at_reference_bound_ms",
                        bench::medianSeconds ([&] { failures += toolkitRead (boundText) ? 0 : 1; }) * 1e3, "ms");

    // No element is ever closed. The "/>" in each tag sits inside a comment, so a plain search for
    // it would wrongly take the tag as self-closing and miss the depth. Here a successful parse is
    // the failure.
    const auto deep = "<r>" + juce::String::repeatedString ("<a<!--/>-->>", 30000);
    bench::printFigure ("xml_refuse_30000_levels_ms",
                        bench::medianSeconds ([&] { failures += vx::SafeXmlReader::parse (deep) ? 1 : 0; }) * 1e3,
                        "ms");

    const juce::String reply =
        R"({"success":true,"returnValue":{"new":true,"version":"1.3.0",)"
        R"("url":"https://example.org/download?v=1.3.0","changelogUrl":"https://example.org/c"}})";
    bench::printFigure ("json_update_reply_us",
                        bench::medianSeconds (
                            [&]
                            {
                                // A fresh value for each run, so building and freeing the result
                                // are both part of the time.
                                juce::var value;
                                failures += vx::SafeJsonReader::parse (reply, value).wasOk() ? 0 : 1;
                            }) *
                            1e6,
                        "us");

    // Each object adds 28 bytes, so the loop overshoots its limit by at most 27 and the finished
    // text stays under the reader's cap. The final 0 gives the last comma an element to precede,
    // without which the array would not be valid JSON.
    juce::MemoryOutputStream big;
    big << "[";
    while (big.getDataSize() < vx::SafeJsonReader::maximumTextBytes - 64)
        big << "{\"a\":[1,2.5,\"x\",true,null]},";
    big << "0]";
    const auto bigText = big.toString();
    bench::printFigure ("json_1mb_ms",
                        bench::medianSeconds (
                            [&]
                            {
                                juce::var value;
                                failures += vx::SafeJsonReader::parse (bigText, value).wasOk() ? 0 : 1;
                            },
                            few) *
                            1e3,
                        "ms");
    bench::printFigure ("json_1mb_toolkit_ms",
                        bench::medianSeconds (
                            [&]
                            {
                                juce::var value;
                                failures += juce::JSON::parse (bigText, value).wasOk() ? 0 : 1;
                            },
                            few) *
                            1e3,
                        "ms");

    // Printed as a figure too, so the count shows up beside the timings as well as in the exit
    // code.
    bench::printFigure ("readers_failures", failures, "count");
    return failures == 0 ? 0 : 1;
}
