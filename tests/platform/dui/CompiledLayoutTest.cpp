// Layouts read straight from their bytes: what the scan takes it reads as
// the XML reader does, and what it does not take (or the reader refuses) it
// leaves to the reader.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "platform/base/UIString.h"
#include "platform/dui/CompiledLayout.h"

namespace {

using dui::CompiledLayout;

// The elements in order: tag, kind, whether child elements follow, the
// next sibling, and the attributes as the builder gets them.
std::string Describe(const CompiledLayout& layout) {
  std::string out;
  for (const CompiledLayout::Node& n : layout.nodes) {
    out += layout.tags[n.tag] + " kind " + std::to_string(static_cast<int>(n.kind)) +
           (n.hasChildren ? " children" : "") + " next " + std::to_string(n.next);
    for (std::uint32_t i = 0; i < n.attrCount; ++i) {
      const CompiledLayout::Attr& a = layout.attrs[n.firstAttr + i];
      out += " [" + CDuiString(layout.Chars(a.name)).ToUtf8() + "=" + CDuiString(layout.Chars(a.value)).ToUtf8() + "]";
    }
    out += "\n";
  }
  return out;
}

// The same from the document the XML reader makes.
std::string Read(const std::string& text) {
  CompiledLayout layout;
  if (!layout.doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return "<refused>";
  layout.Compile();
  return Describe(layout);
}

TEST(CompiledLayoutTest, TheScanReadsWhatTheXmlReaderReads) {
  const std::string cases[] = {
      "<Window/>",
      "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<!-- before -->\n<Window size='800,572'>"
      "<VerticalLayout name=\"root\" inset = '1,2,3,4'>\n  text <b>between</b> elements &amp; more\n"
      "<Label text='a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;' tip=\"it's\"/><!-- inside -- still -->"
      "<Edit/></VerticalLayout ><Font id='1' name='Noto Sans'>ignored text</Font></Window>\n<!-- after -->  ",
      // Characters past ASCII in values and in text; names with digits, '-', '.', '_'.
      "<Window><Label text='r\xC3\xA9ponse \xE4\xBD\xA0\xE5\xA5\xBD' x-y.z_1='\xF0\x9F\x98\x80'>\xC3\xA9</Label></Window>",
      // Several top-level elements, an empty value, quotes of the other kind inside.
      "<A one=''/><B two='say \"hi\"' three=\"it's\"/><C><D><E/></D></C>",
      // Deep nesting and siblings at every level.
      "<a><b><c/><d><e/></d></b><f/></a>",
      // White space before '/>' and inside end tags, a PI before the root.
      "<?style x?><Window ><HorizontalLayout height='3' ></HorizontalLayout\n></Window>",
      // Names met again by their first bytes: longer and shorter ones, one
      // that goes on past a known one, names past eight and sixteen bytes.
      "<Window><Label text='1' textcolor='2' text='3' tex='4' texts='5'/><Label textcolor='6'/><LabelX text='7'/>"
      "<Lab/><Label/><ListLabelElementX longattributename1='8' longattributename='9' longattributename12='10'/>"
      "<ListLabelElementX longattributename1='11'/><ListLabelElement/><ListLabelElementX/></Window>",
      // Values of every length up to nine; entities at each of the first places.
      "<W a='' b='1' c='12' d='123' e='1234' f='12345' g='123456' h='1234567' i='12345678' j='123456789'"
      " k='&amp;' l='1&amp;' m='12&amp;' n='123&amp;' o='1234&amp;' p=\"1'\" q='1\"'/>",
      // Known tags and names with fewer than eight bytes left in the text.
      "<a b='1'/><a b=''/><ab/><ab/>",
  };
  for (const std::string& text : cases) {
    CompiledLayout scanned;
    ASSERT_TRUE(scanned.Scan(text)) << text;
    EXPECT_EQ(Describe(scanned), Read(text)) << text;
  }
}

TEST(CompiledLayoutTest, OtherFormsAreLeftToTheXmlReader) {
  const std::string cases[] = {
      // The reader takes these, with what the scan does not do.
      "<Window><Label text='&#65;'/></Window>",               // character references
      "<Window><Label text='&nbsp;'/></Window>",              // an entity it keeps as it is
      "<Window><Label text='a\tb'/></Window>",                // white space it turns into spaces
      "<Window><Label text='a\r\nb'/></Window>",
      "<Window><Label text='a<b'/></Window>",
      "<Window><![CDATA[<x/>]]></Window>",
      "<!DOCTYPE w><Window/>",
      "<Window><?pi inside?></Window>",
      "<ns:Window/>",
      "<Window a:b='1'/>",
      "<Win\xC3\xA9/>",
      "junk<Window/>",
      "<Window/>junk",
      // And what the reader refuses.
      "",
      "   ",
      "<!-- only a comment -->",
      "<Window>",
      "<Window></Other>",
      "<Window></WindowX>",
      "<Window a='1'b='2'/>",
      "<Window a=1/>",
      "<Window a/>",
      "<Window a='1/>",
      "<Window/ >",
      "<Window><!-- open </Window>",
      "<Window>\0</Window>",
      "<1Window/>",
  };
  for (const std::string& text : cases) {
    CompiledLayout scanned;
    EXPECT_FALSE(scanned.Scan(text)) << text;
  }
  // (A NUL the literal above would have cut.)
  CompiledLayout scanned;
  EXPECT_FALSE(scanned.Scan(std::string("<Window a='x\0y'/>", 17)));
}

// An element the scan read is handed to node readers as the XML reader
// reads its start tag; reusing the layout for another text starts afresh.
TEST(CompiledLayoutTest, DetachedElementsAndReuse) {
  const std::string text =
      "<Window><Font id='0x10' name='A &amp; B' bold='true'><x/></Font><Include source='row.xml' count='3'/></Window>";
  CompiledLayout scanned;
  ASSERT_TRUE(scanned.Scan(text));
  ASSERT_EQ(scanned.nodes.size(), 4u);
  pugi::xml_document holder;
  pugi::xml_node font = scanned.Detached(scanned.nodes[1], holder);
  EXPECT_STREQ(font.name(), "Font");
  EXPECT_EQ(font.attribute("id").as_int(), 16);
  EXPECT_STREQ(font.attribute("name").value(), "A & B");
  EXPECT_TRUE(font.attribute("bold").as_bool());
  EXPECT_FALSE(font.first_child());
  pugi::xml_document holder2;
  pugi::xml_node include = scanned.Detached(scanned.nodes[3], holder2);
  EXPECT_STREQ(include.attribute("source").value(), "row.xml");
  EXPECT_EQ(include.attribute("count").as_int(), 3);

  const std::string other = "<Other b='2'/>";
  ASSERT_TRUE(scanned.Scan(other));
  EXPECT_EQ(Describe(scanned), Read(other));
  EXPECT_FALSE(scanned.Scan("<broken"));
  ASSERT_TRUE(scanned.Scan(text));
  EXPECT_EQ(Describe(scanned), Read(text));
}

}  // namespace
