/*
 * Checks how pasted text becomes plain lines, by comparing the output for short inputs with
 * strings written out by hand. The tests come in pairs: a function ending in _data declares
 * columns and fills rows, then Qt Test calls its partner once for each row, which fetches the
 * columns by the same names. The first pair hands markup straight to html_to_text; the other three
 * wrap their input in a QMimeData and go through pasted_text, which also takes a delimiter and can
 * report the names of dropped table columns. Rows share no state between runs, so a row can be
 * added or removed without touching the others.
 */
#include "notes/pasted_text.h"

#include <QFile>
#include <QMimeData>
#include <QTest>

// Qt Test finds the private slots through the meta-object, so a test must be declared here to run.
// The _data suffix ties a filler to its test: a name that differs in one letter leaves the test
// without its rows. Since the class with Q_OBJECT lives in a .cpp file, the .moc file has to be
// included after it.
class TestPastedText : public QObject
{
    Q_OBJECT

private slots:
    void reads_html_as_a_mail_client_shows_it_data();
    void reads_html_as_a_mail_client_shows_it();
    void takes_the_richest_text_it_is_offered_data();
    void takes_the_richest_text_it_is_offered();
    void reads_a_table_of_notes_a_row_a_line_data();
    void reads_a_table_of_notes_a_row_a_line();
    void names_the_columns_a_table_leaves_out_data();
    void names_the_columns_a_table_leaves_out();
};

void TestPastedText::reads_html_as_a_mail_client_shows_it_data()
{
    // Values are streamed into a row in the order of these columns, and the names and types have
    // to agree with the QFETCH lines of the test. A plain literal streamed into a row becomes a
    // QString read as UTF-8.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    // Lines
    QTest::newRow("each paragraph and div a line")
        << "<p>Hi all,</p><p>01:00:00:00 | a</p><div>01:00:01:00 | b</div>"
        << "Hi all,\n01:00:00:00 | a\n01:00:01:00 | b";
    QTest::newRow("text after a closed div starts a line") << "<div>01:00:00:00 | a</div>tail"
                                                           << "01:00:00:00 | a\ntail";
    QTest::newRow("text before a div ends its line") << "<div>x</div>01:00:00:00 | a<div>y</div>"
                                                     << "x\n01:00:00:00 | a\ny";
    // Five block tags stand between a and b, yet one line end comes out: a block boundary ends a
    // line that has text and adds nothing to one that is still empty.
    QTest::newRow("blocks in blocks give no empty lines")
        << "<div><div><p>a</p></div></div><blockquote><div>b</div></blockquote>"
        << "a\nb";
    // The br just before the end of the div around c adds no blank line, since the div would end
    // that line anyway. The div that holds nothing but a br does give one, hence the two line ends
    // between b and c.
    QTest::newRow("each <br> a line, Gmail's <div><br></div> a blank one")
        << "<div>a<br>b</div><div><br></div><div>c<br></div><div>d</div>"
        << "a\nb\n\nc\nd";
    QTest::newRow("headings and list items are lines, with no list markers")
        << "<h1>Notes</h1><ul><li>01:00:00:00 | a</li><li>01:00:01:00 | b</li></ul>"
           "<ol><li><p>01:00:02:00 | c</p></li></ol>"
        << "Notes\n01:00:00:00 | a\n01:00:01:00 | b\n01:00:02:00 | c";
    // html_to_text is given no delimiter, so even a row that starts with a timecode comes out a
    // cell a line here. Joining the cells of a row is tested through pasted_text further down.
    QTest::newRow("each table cell a line")
        << "<table><tr><td>01:00:00:00</td><td>| a</td></tr><tr><th>b</th></tr></table>"
        << "01:00:00:00\n| a\nb";
    // The space before the b element and the one inside it merge into one, so the collapsing has
    // to carry its state across tags. White space at the edges of the paragraph goes altogether.
    QTest::newRow("white space collapses, across tags too")
        << "  <p>\n  01:00:00:00 \t|  <b> a </b>  <i>b</i>\n </p>  "
        << "01:00:00:00 | a b";
    // Both the reference and the raw character U+00A0 are covered. The one at the paragraph's end
    // stays, where an ordinary space would be dropped.
    QTest::newRow("a no-break space is a space that never collapses")
        << "<p>01:00:00:00&nbsp;|&nbsp;&nbsp;a\u00a0</p>"
        << "01:00:00:00 |  a ";
    // The line end directly after the opening tag is not part of the text. CR LF and a lone CR
    // each count as one line end, so the CR LF and LF after the first note give a single empty
    // line.
    QTest::newRow("preformatted text keeps its spaces and lines")
        << "<pre>\n01:00:00:00 |   a\r\n\n\t01:00:01:00 | b\rc</pre>d"
        << "01:00:00:00 |   a\n\n\t01:00:01:00 | b\nc\nd";
    // The property comes second in the style, so the declarations have to be split rather than the
    // start of the attribute compared. After the span ends, the two spaces between d and e
    // collapse again.
    QTest::newRow("white-space in a style keeps spaces and lines as <pre> does")
        << "<span style=\"color: red; white-space: pre-wrap\">01:00:00:00 |  a    b\nc</span>"
           " d  e"
        << "01:00:00:00 |  a    b\nc d e";
    QTest::newRow("pre-line keeps lines, not spaces")
        << "<div style='white-space:pre-line'>a   b\nc</div>"
        << "a b\nc";
    // The value counts in any case and with !important behind it. Inside the span the spaces
    // between b and c collapse, and after it the div's own setting is back, which keeps the two
    // before d. An img has no content, so its style must not leak into g and h.
    QTest::newRow("an inner white-space wins, and each ends with its element")
        << "<div style='white-space:PRE !important'>a  <span style=\"white-space:normal\">b  c"
           "</span>  d</div>e  f<img style='white-space:pre'>g  h"
        << "a  b c  d\ne fg h";
    // Text inside the script that looks like an end tag of a div is script text up to the script's
    // own end tag. The two shortest comment forms are complete as they stand, so b and c show,
    // while the last comment runs to its --!> and hides d.
    QTest::newRow("style, script, title, comments and the head show nothing")
        << "<html><head><title>t</title><style>p{}</style><meta charset=utf-8></head>"
           "<body><!-- x --><script>if (a<b) x='</div>';</script>01:00:00:00 | a"
           "<!--> b <!---> c <!-- d --!> e</body></html>"
        << "01:00:00:00 | a b c e";
    // The first condition is written inside one ordinary comment, which takes the x with it. The
    // second is two separate markup declarations that each end at their own >, so the y between
    // them is normal text.
    QTest::newRow("Outlook's hidden conditions hide, its shown ones show")
        << "<!--[if gte mso 9]><xml>x</xml><![endif]--><p><![if !vml]>y<![endif]></p>"
        << "y";
    // The paragraph carries an mso-list property too, with another value. Hiding by the property's
    // name alone would lose the whole note; the value Ignore is what marks the bullet.
    QTest::newRow("Word's bullets, in its filtered HTML")
        << "<p class=MsoListParagraph style='mso-list:l0 level1 lfo1'><![if !supportLists]>"
           "<span style='font-family:Symbol'><span style='mso-list:Ignore'>&middot;<span "
           "style='font:7.0pt \"Times New Roman\"'>&nbsp;&nbsp;&nbsp; </span></span></span>"
           "<![endif]>01:00:00:00 | a<o:p></o:p></p>"
        << "01:00:00:00 | a";
    // The second paragraph has no condition around its marker, and its property is in capitals
    // with a space after the colon. The marker has to be known by its style, whatever comments
    // surround it.
    QTest::newRow("Word's numbers, in its clipboard HTML")
        << "<p class=MsoListParagraph><!--[if !supportLists]--><span style='mso-list:Ignore'>"
           "12.<span>&nbsp;&nbsp; </span></span><!--[endif]-->01:00:00:00 | a</p>"
           "<p><span style=\"MSO-LIST: Ignore\">b)&nbsp;</span>01:00:01:00 | b</p>"
        << "01:00:00:00 | a\n01:00:01:00 | b";
    // The paragraph's end closes the span left open in it. A span is not one of the formatting
    // elements that HTML opens again in the next paragraph, so the second note is not taken for
    // part of the marker.
    QTest::newRow("a list marker span never reaches past its paragraph")
        << "<p><span style='mso-list:Ignore'>1.</p><p>01:00:00:00 | a</p>"
        << "01:00:00:00 | a";
    // A condition or comment between two pieces of text leaves neither a space nor a line end,
    // which is why a and b touch.
    QTest::newRow("a condition with no end hides nothing")
        << "<![if !supportLists]>01:00:00:00 | a<!--[if !supportLists]-->b"
        << "01:00:00:00 | ab";
    QTest::newRow("only the fragment a clipboard marks")
        << "<html><body>context<!--StartFragment--><p>01:00:00:00 | a</p>"
           "<!--EndFragment-->more</body></html>"
        << "01:00:00:00 | a";
    // If the > in the title ended the tag, the rest of the attribute would show as text. The p
    // inside data-x likewise opens no paragraph.
    QTest::newRow("tag names in any case, attributes with > in quotes")
        << "<DIV title='a > b'>01:00:00:00 | a</DiV><P CLASS=x data-x=\"<p>\">b</P>"
        << "01:00:00:00 | a\nb";
    // A < followed by a space or a digit is plain text. The </ followed by a space begins a bogus
    // comment instead, which runs to the next > and so swallows the paragraph's end tag; the text
    // stops at "and".
    QTest::newRow("a < that opens no tag is text") << "<p>01:00:00:00 | a < b, <3 and </ 4 <</p>"
                                                   << "01:00:00:00 | a < b, <3 and";
    QTest::newRow("a tag that the input cuts off is no tag") << "<p>01:00:00:00 | a</p><p class=\"x"
                                                             << "01:00:00:00 | a";
    QTest::newRow("</br> is a <br>, </> is nothing") << "a</br>b</>c"
                                                     << "a\nbc";
    // After plaintext no tag counts any more, not even an end tag, so the closing p shows as text.
    // xmp ends at its own end tag.
    QTest::newRow("xmp and plaintext show their markup") << "<xmp><b>a</b></xmp><plaintext><p>b</p>"
                                                         << "<b>a</b>\n<p>b</p>";
    // Unlike script text, the content of a textarea has its character references read, while tags
    // in it stay text. As with pre, the line end right after the opening tag is dropped.
    QTest::newRow("textarea shows its text, references read")
        << "<textarea>\n01:00:00:00 &amp; <b></textarea>x"
        << "01:00:00:00 & <b>\nx";
    QTest::newRow("empty") << ""
                           << "";
    // The rule has no text of its own: it ends the line before it and leaves no empty line.
    QTest::newRow("<hr> is a line of its own") << "01:00:00:00 | a<hr>01:00:01:00 | b"
                                               << "01:00:00:00 | a\n01:00:01:00 | b";
    QTest::newRow("a kept line end after an inline element in pre-wrap")
        << "<div style=\"white-space:pre-wrap\">01:00:00:00 | <b>a  x</b>\n01:00:01:00 | b</div>"
        << "01:00:00:00 | a  x\n01:00:01:00 | b";
    QTest::newRow("an end tag of a hidden element matches in any case")
        << "<STYLE>p{}</style><p>01:00:00:00 | a</p><SCRIPT>x</Script>b"
        << "01:00:00:00 | a\nb";

    // As a browser shows it
    QTest::newRow("display:none hides to the element's end, nested ones too")
        << "<div style=\"display:none\">01:00:00:00 | x<div>y</div>z</div>01:00:01:00 | y"
           "<p style='color:red; DISPLAY: NONE !important'>01:00:02:00 | <p>01:00:03:00 | w"
        << "01:00:01:00 | y\n01:00:03:00 | w";
    // A hidden block ends no line in what a browser copies.
    QTest::newRow("visibility:hidden hides, but a visible part inside shows, in its line")
        << "<div style=\"visibility:hidden\">01:00:00:00 | x <b style=\"visibility:visible\">"
           "01:00:01:00 | y</b> <p>z</p></div><p>a<span style='visibility:hidden'>b</span> c"
           "<p>d <span style='visibility:hidden'>x</span> e"
        << "01:00:01:00 | y\na c\nd  e"; // the hidden text's place keeps both spaces
    // The attribute acts as a display:none that a display in the element's own style overrides, so
    // the second paragraph shows.
    QTest::newRow("the hidden attribute hides, unless a style shows it")
        << "<p hidden>01:00:00:00 | x</p><p hidden style=\"display:block\">01:00:01:00 | y</p>"
        << "01:00:01:00 | y";
    // The last div has a value that CSS does not know. It is ignored rather than read as inline,
    // so the div stays a block and e gets its own line. With display:contents the paragraph makes
    // no box, so b, c and d run together.
    QTest::newRow("display in a style makes a block inline, and inline a block")
        << "<div style=\"display:inline\">01:00:10:00</div> | Swap<span style=\"display:block\">"
           "01:00:11:00 | a</span>b<p style='display:contents'>c</p>d<div style='display:inline-'>e"
        << "01:00:10:00 | Swap\n01:00:11:00 | a\nbcd\ne";
    // Spaces at the inner edges of an inline block go as at the edges of a line: the one before
    // its 01 and the one after its b. The spaces outside it, after a and before c, stay. In the
    // second span this leaves d touching e.
    QTest::newRow("an inline block keeps the spaces around it, not those inside")
        << "a <span style=\"display:inline-block\"> 01:00:00:00 | b </span> c"
           "<span style=\"display:inline-block\">d </span>e"
        << "a 01:00:00:00 | b cde";
    // A space at the end of a line would be dropped, but the image after it counts as content on
    // the line. In the second paragraph the image parts two single spaces, so both are kept and a
    // and b stand two spaces apart.
    QTest::newRow("an image holds its place: the space before it stays")
        << "<p>01:45:56:13 | <img src=x></p><p>a <img src=x> b <img src=x></p>"
        << "01:45:56:13 | \na  b ";
    // Of these end tags, the closing p is the exception: with no paragraph open, HTML makes an
    // empty one for it, and that block parts y from z.
    QTest::newRow("a stray end tag is dropped, </p> alone is a paragraph")
        << "x</li> | x</td></div></span></table>y</p>z"
        << "x | xy\nz";
    QTest::newRow("table tags outside a table are dropped")
        << "x<tr> | x<td>y</tr><tbody><caption><col><th>z"
        << "x | xyz";
    // The inner div's end tag closes the inner div. If it ended the outer one's setting, the line
    // end between the two notes would collapse to a space and they would run into one line.
    QTest::newRow("white-space ends with its own element, not a nested one of its name")
        << "<div style=\"white-space:pre-wrap\">a<div>x</div>01:00:20:00 | b\n"
           "01:00:30:00 | c</div>d  e"
        << "a\nx\n01:00:20:00 | b\n01:00:30:00 | c\nd e";
    // There is no end tag for the pre here: the blockquote's end closes it. If its setting lived
    // on, the line end in the next paragraph would split that note in two.
    QTest::newRow("<pre> ends when the parser closes it, around it too")
        << "<blockquote><pre>01:00:10:00 | a</blockquote><p>01:00:20:00 | b\nand more</p>"
        << "01:00:10:00 | a\n01:00:20:00 | b and more";
    // HTML moves stray content of a table to just in front of it. The second timecode therefore
    // joins the a that stands there, and the div with d follows, ahead of the cells that come
    // first in the source.
    QTest::newRow("text in a table outside its cells comes before the table")
        << "a<table> <tr><td>01:00:00:00 | a</td></tr>01:00:01:00 | b<tr><td>c</td></tr>"
           "<div>d</div> \n </table>e"
        << "a01:00:01:00 | b\nd\n01:00:00:00 | a\nc\ne"; // white space alone stays in it
    // The note is visible because the table's start tag closes the hidden paragraph first, so the
    // table is beside it and not in it. That holds in every mode but quirks mode, and this
    // document type does not ask for quirks mode.
    QTest::newRow("a table closes an open paragraph")
        << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"http://www.w3.org/"
           "TR/xhtml1/DTD/xhtml1-transitional.dtd\"><p style=\"display:none\">a<table><tr><td>"
           "01:00:00:00 | b</table>"
        << "01:00:00:00 | b";
    // This document type has no system identifier, which means quirks mode. The first table is
    // then inside the hidden paragraph and vanishes with it. In the second, the two spaces
    // collapse in spite of the pre setting on the div around the table.
    QTest::newRow("in quirks mode, a table stays in the paragraph")
        << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p style=\"display:"
           "none\">a<table><tr><td>01:00:00:00 | b</table><p>c<div style=\"white-space:pre\">"
           "<table><tr><td>d  e</table></div>"
        << "c\nd e"; // nor does it keep white space from outside
    // The tr and tbody between the inline table and its inline cells carry no style of their own,
    // yet they must not end the line either.
    QTest::newRow("an inline table stays in its line, with its rows")
        << "a <table style=\"display:inline\"><tr><td style=\"display:inline\">01:00:00:00</td>"
           "<td style=\"display:inline\"> | b</td></tr></table> c<p><table "
           "style=\"display:inline\">"
           "<tbody>01:00:01:00<td style=\"display:inline\"> | e"
        << "a 01:00:00:00 | b c\n01:00:01:00 | e"; // the timecode is put before the table
    // The empty table after c is displayed and so does end the line, although it has no text. The
    // one inside the hidden div does not. With visibility:hidden, the table still lets its visible
    // span show, in the line of the text before it.
    QTest::newRow("a hidden table ends no line, nor the line before it")
        << "<div>01:00:00:00<table style=\"display:none\"><tr><td>x</table> | b</div>c<table>"
           "</table><div style=\"display:none\"><table></table></div>d<p>e<table "
           "style=\"visibility:"
           "hidden\"><tr><td><span style=\"visibility:visible\">f</span></table>"
        << "01:00:00:00 | b\nc\nd\nef";
    // How the parser nests elements decides which style their text takes.
    QTest::newRow("<li> closes an open <li>, past a div")
        << "<li style=\"display:none\">a<div><li>b"
        << "b";
    // The h2 is not nested in the h1, so it does not inherit display:none and its text shows.
    QTest::newRow("a heading closes the heading it is in") << "<h1 style=\"display:none\">a<h2>b"
                                                           << "b";
    QTest::newRow("<a> closes an open <a>") << "<a style=\"visibility:hidden\">x<a>y"
                                            << "y";
    // The text on both sides of the col moves in front of the table, but the white space does not
    // go with it. That is why the space between the | and the a is missing.
    QTest::newRow("white space after <col> stays in the table")
        << "<table>01:00:00:00 |<col> a</table>"
        << "01:00:00:00 |a";
    // The paragraph's end closes the font element, but it is still wanted and opens again around
    // the b, which stays hidden. Its own end tag then finishes it, and the note after it shows.
    QTest::newRow("formatting that a paragraph closed opens again, with its style")
        << "<p><font style=\"visibility:hidden\">a</p>b</font>01:00:00:00 | c"
        << "01:00:00:00 | c";
    // The end tag of the i comes while a div is open inside it. HTML rearranges the two so that
    // the div stays open and the i covers the a alone; popping the div as well, or leaving the i
    // open, would give another nesting.
    QTest::newRow("a formatting element's end leaves the blocks inside it open, not its style")
        << "<i style=\"visibility:hidden\"><div>a</i>01:00:00:00 | y</div>"
        << "01:00:00:00 | y";
    // The end tag closes the b, not the i, so the i is carried over into the div and hides the
    // note, and then the z as well. Its own end tag stops it, and the w shows.
    QTest::newRow("formatting inside it stays, with its style")
        << "<b><i style=\"visibility:hidden\"><div></b>01:00:00:00 | y</div>z</i><p>w"
        << "w";
    // Four identical i elements are open when the paragraph ends, but HTML remembers three at
    // most. The three end tags use those up, so y is visible; if all four were remembered, one
    // would be left to hide it.
    QTest::newRow("no more than three alike open again")
        << "<p>" + QString("<i style=\"visibility:hidden\">").repeated(4) + "x</p></i></i></i>y"
        << "y";
    // Each a slip that a reader of this kind makes, and that nothing else here
    // would show.
    QTest::newRow("visibility:collapse hides")
        << "<p>a<span style=\"visibility:collapse\">b</span> c"
        << "a c";
    QTest::newRow("a span with display:flex is a block")
        << "a<span style=\"display:flex\">01:00:00:00 | b</span>c"
        << "a\n01:00:00:00 | b\nc";
    // The two rows below share this markup and differ in the document type in front of it. Outside
    // quirks mode the first table escapes the hidden paragraph and the second keeps both spaces
    // between d and e; in quirks mode the first is hidden and the second collapses them.
    const QString preview_and_pre
        = "<p style=\"display:none\">a<table><tr><td>01:00:00:00 | b</table><p>c"
          "<div style=\"white-space:pre\"><table><tr><td>d  e</table></div>";
    // The public identifier is the one that gave quirks mode above. The system identifier after it
    // makes the difference, so both have to be looked at.
    QTest::newRow("HTML 4.01 Transitional with a system identifier is no quirks mode")
        << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
           "\"http://www.w3.org/TR/html4/loose.dtd\">"
            + preview_and_pre
        << "01:00:00:00 | b\nc\nd  e";
    QTest::newRow("no document type is quirks mode") << preview_and_pre << "c\nd e";
    // An end tag inside a table cannot reach an element opened outside it. The b therefore stays
    // open and hides the cell's text along with the draft before the table.
    QTest::newRow("an end tag of formatting outside the table's scope is dropped")
        << "<b style=\"visibility:hidden\">Draft<table></b><tr><td>01:00:00:00 | Trim</td></tr>"
           "</table>"
        << "";
    QTest::newRow("of two style attributes, the first counts")
        << "<p style=\"display:none\" style=\"display:block\">a</p>b"
        << "b";
    // The inner list bars the end tag from reaching the item around it. The item stays open, and
    // its display:none still covers the note.
    QTest::newRow("</li> inside a list in the item is dropped")
        << "<ul><li style=\"display:none\">a<ol></li>01:00:00:00 | Trim</ol></li></ul>"
        << "";
    // The i has no style; the hiding comes from the b. Both have to open again for the note, since
    // the i alone would let it show.
    QTest::newRow("formatting closed by a paragraph opens again, nested, with its style")
        << "<p><b style=\"visibility:hidden\"><i>a</p>01:00:00:00 | Trim"
        << "";

    // Character references
    QTest::newRow("named") << "&lt;&gt;&amp;&quot;&apos;&eacute;&ndash;&hellip;&AMP;"
                           << "<>&\"'é–…&";
    QTest::newRow("&mdash; is an em dash") << "a&mdash;b"
                                           << "a\u2014b";
    // One name can give two characters, as fjlig does, or one beyond U+FFFF, which takes two
    // QChars. The referenced line end is white space like any other and collapses into the single
    // space after Swap.
    QTest::newRow("all of HTML's names, of one character, two, or beyond U+FFFF")
        << "01:00:10:00 &vert; "
           "Swap&NewLine;&period;&colon;&nvlt;&Afr;&fjlig;&CounterClockwiseContourIntegral;"
        << "01:00:10:00 | Swap .:<\u20d2\U0001D504fj\u2233";
    QTest::newRow("numeric") << "&#65;&#x42;&#X43;&#8211;&#x1F3AC;"
                             << "ABC–🎬";
    // Without a semicolon, the longest old name at the start counts and the rest is text: notit
    // gives the sign for not, then "it;". The same goes for amp before the x and nbsp before the
    // b.
    QTest::newRow("old names need no semicolon, as in browsers")
        << "&copy 2026 &ampx &notit; &nbspb"
        << "© 2026 &x ¬it;  b"; // the no-break space stays beside the space
    QTest::newRow("a six-letter old name without its semicolon") << "caf&eacute au lait"
                                                                 << "café au lait";
    QTest::newRow("a two-letter old name without its semicolon") << "a &lt b &gtc"
                                                                 << "a < b >c";
    // A number needs at least one digit after the # or the x; without one the characters stay as
    // typed.
    QTest::newRow("unknown names and lone ampersands stay") << "&bogus; & &; &#; &#x; R&D"
                                                            << "&bogus; & &; &#; &#x; R&D";
    // 159 is hex 9F, the last number that is mapped, and 151 is hex 97, the em dash. FF and A0 lie
    // above the range and stand for themselves. The two no-break spaces stay although they end the
    // line.
    QTest::newRow("the C1 range's last, in Windows-1252; hex in lower case")
        << "&#159;&#151;&#xff;&#xA0;&#160;"
        << "Ÿ—ÿ  ";
    // Hex 81 has no character in Windows-1252 and keeps its own number. Zero, a surrogate and a
    // number above 10FFFF each give U+FFFD. The last number has 20 digits and does not fit in 64
    // bits, so it has to stay too large while it is read, not wrap round to some valid character.
    QTest::newRow("C1 numbers as Windows-1252, impossible ones as U+FFFD")
        << "&#150;&#x93;&#x81;|&#0;&#xD800;&#x110000;&#99999999999999999999;"
        << "–“\u0081|\uFFFD\uFFFD\uFFFD\uFFFD";
    QTest::newRow("a referenced space collapses, a newline in <pre> ends a line")
        << "a&#32;&#32;&#x9;b<pre>c&#10;d</pre>"
        << "a b\nc\nd";

    // Hostile HTML
    const QString note = "01:00:00:00 | a";
    // A reader that recurses on the nesting runs out of stack here.
    QTest::newRow("tables nested 100,000 deep")
        << QString("<table><tr><td>").repeated(100000) + note << note;
    // 400,000 elements are open at once when the note comes. Closing them all still gives one line
    // end before "after".
    QTest::newRow("divs, lists and quotes nested 100,000 deep, all closed")
        << QString("<div><ul><li><blockquote>").repeated(100000) + note
            + QString("</blockquote></li></ul></div>").repeated(100000) + "after"
        << note + "\nafter";
    // A grid of the spans would need 50,000 times 50,000, or 2.5 billion, places for a single
    // cell. The text needs none of that: each row gives one line.
    QTest::newRow("10,000 rows spanning 50,000 columns and rows") << "<table>"
            + QString("<tr><td colspan=50000 rowspan=\"50000\">x</td></tr>").repeated(10000)
            + "</table>" + note << QString("x\n").repeated(10000) + note;
    // Sizes and indents have no effect on the text. The numbers sit near the limits of a 32-bit
    // integer and a double, where arithmetic on them could overflow.
    QTest::newRow("huge sizes and indents")
        << "<p style='font-size:99999999px;text-indent:-99999999in;margin-left:1e308px'>"
           "<font size=2147483647>"
            + note + "</font></p>"
        << note;
    // The --! in each round has no > after it, so it does not end its comment; that comment runs
    // on to the next -->. The one added after the repeats closes the last of them and leaves the
    // note outside.
    QTest::newRow("100,000 unclosed comments and conditions")
        << QString("<![if !supportLists]><!--[if !supportLists]--><!--x--!").repeated(100000)
            + "-->" + note
        << note;
    // The first script has no end tag, so everything after it is script text and shows nothing,
    // and the later tags and open quotes are not read as tags at all.
    QTest::newRow("100,000 unended scripts and attributes")
        << note + QString("<p><script>x<p a=\"b").repeated(100000) << note;
    QTest::newRow("100,000 elements that keep white space, never closed")
        << QString("<b style='white-space:pre'> ").repeated(100000) + note
        << QString(" ").repeated(100000) + note;
    // A reader that looks for an element by walking the open ones takes
    // hours on these: each tag would walk 100,000.
    QTest::newRow("100,000 spans, then 100,000 list items, each closed") << "<ul>"
            + QString("<span>").repeated(100000) + QString("<li>x</li>").repeated(100000)
            + note << QString("x\n").repeated(100000) + note;
    // Neither end tag matches anything that is open. A walk over the 100,000 open elements for
    // each of the 200,000 end tags would take 20 billion steps.
    QTest::newRow("100,000 open <b>, then 100,000 end tags of nothing open")
        << QString("<b>").repeated(100000) + QString("</i></td>").repeated(100000) + note << note;
    // The number in each style makes every b different from the others. With equal attributes HTML
    // would remember three of them, and the long list this row needs would not build up.
    QString formatting_around_blocks;
    for (int i = 0; i < 50000; ++i)
        formatting_around_blocks += QStringLiteral("<b style='x:%1'><div>").arg(i);
    QTest::newRow("50,000 formatting elements around blocks, closed as misnested")
        << formatting_around_blocks + QString("</b>").repeated(50000) + note << note;
    // The paragraph here opens inside the spans, with none of them closed. The note still shows,
    // so a marker's reach ends where a paragraph starts as well as where one ends.
    QTest::newRow("100,000 list marker spans, each left open")
        << QString("<span style='mso-list:Ignore'>·").repeated(100000) + "<p>" + note << note;
}

void TestPastedText::reads_html_as_a_mail_client_shows_it()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(markerlist::html_to_text(html), text);
}

void TestPastedText::takes_the_richest_text_it_is_offered_data()
{
    // The first two columns are parallel lists: entry i of contents holds the bytes for entry i of
    // formats. They must be equally long, as the test indexes both by the length of formats.
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QString>("text");

    // What a mail client puts beside its HTML differs between clients: a
    // browser joins a table row's cells with TABs, Word keeps its bullets.
    const QByteArray html = "<ul><li>01:00:00:00 | a</li></ul><table><tr><td>b</td><td>c</td>";
    // The plain text holds a middle dot, in UTF-8, and a TAB, and the expected text holds neither,
    // which shows that the HTML was read. The table's row has no timecode, so its cells stay a
    // line each.
    QTest::newRow("HTML, with the client's own plain text beside it")
        << QStringList {"text/plain", "text/html"}
        << QByteArrayList {"\xc2\xb7  01:00:00:00 | a\nb\tc", html} << "01:00:00:00 | a\nb\nc";
    QTest::newRow("HTML alone") << QStringList {"text/html"} << QByteArrayList {html}
                                << "01:00:00:00 | a\nb\nc";
    // The byte E9 is é in ISO 8859-1 and is not valid UTF-8 in this place, so the text comes out
    // right only if the charset named in the markup decides how the bytes are decoded.
    QTest::newRow("HTML in its own charset")
        << QStringList {"text/html"}
        << QByteArrayList {"<meta charset=\"iso-8859-1\"><p>01:00:00:00 | caf\xe9</p>"}
        << "01:00:00:00 | café";
    // The plain HTML is listed first and still loses, so the kind of format decides and not its
    // place in the list. The ä is in UTF-8, with no charset named in the markup.
    QTest::newRow("Qt's own rich text before its HTML")
        << QStringList {"text/html", "application/x-qrichtext"}
        << QByteArrayList {"<p>other</p>", "<p>01:00:00:00 | a</p><p>wärmer</p>"}
        << "01:00:00:00 | a\nwärmer";
    // Nothing is trimmed, collapsed or read as a tag: the outer spaces and the CR LF come back
    // unchanged.
    QTest::newRow("plain text as it stands")
        << QStringList {"text/plain"} << QByteArrayList {" 01:00:00:00 | <b>a</b> \r\n"}
        << " 01:00:00:00 | <b>a</b> \r\n";
    QTest::newRow("plain text before Markdown")
        << QStringList {"text/markdown", "text/plain"}
        << QByteArrayList {"01:00:00:00 | *a*", "01:00:00:00 | a"} << "01:00:00:00 | a";
    QTest::newRow("Markdown alone, as the text it is")
        << QStringList {"text/markdown"} << QByteArrayList {"01:00:00:00 | *a*\n![x](x.png)"}
        << "01:00:00:00 | *a*\n![x](x.png)";
    // The empty text also states, through the second comparison in the test, that offers_text is
    // false for this data.
    QTest::newRow("an image alone gives nothing")
        << QStringList {"image/png"} << QByteArrayList {"\x89PNG"} << "";
}

void TestPastedText::takes_the_richest_text_it_is_offered()
{
    QFETCH(QStringList, formats);
    QFETCH(QByteArrayList, contents);
    QFETCH(QString, text);

    QMimeData data;
    for (qsizetype i = 0; i < formats.size(); ++i)
        data.setData(formats[i], contents[i]);
    QCOMPARE(markerlist::pasted_text(data, u" | "), text);
    // The expected text serves twice: a row that expects an empty string also claims that the data
    // offers no text, and all other rows claim that it does.
    QCOMPARE(markerlist::offers_text(data), !text.isEmpty());
}

// Makes a main that starts a QCoreApplication, without a window system. The reading of HTML
// therefore has to work where no GUI application exists.
QTEST_GUILESS_MAIN(TestPastedText)

void TestPastedText::reads_a_table_of_notes_a_row_a_line_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("text");

    // Reads a saved clipboard from the Qt resources built into the test program. The bytes are
    // taken as UTF-8 whatever charset the markup names, since the rows hold strings. A missing
    // resource ends the whole run, so that it cannot pass for an empty table.
    const auto fixture = [](const char *name) {
        QFile file(QStringLiteral(":/tables/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no fixture %s", name);
        return QString::fromUtf8(file.readAll());
    };
    // A delimiter inside a cell is left as written. The first one on the line is still the one
    // after the timecode, so the line can be parted there.
    QTest::newRow("Google Sheets' clipboard: header, a line break and the delimiter in cells")
        << fixture("google_sheets.html") << " | "
        << "01:00:40:00 | Swap the wide for the tighter take; Status: Open\n"
           "01:02:13:12 | Grade: warmer | less red; Status: Done\n"
           "01:04:02:05 | Music: hold the cue two beats";
    QTest::newRow("Excel's clipboard, its fragment begun inside the table")
        << fixture("excel.html") << " | "
        << "01:00:40:00 | Swap the wide for the tighter take; Priority: High\n"
           "01:02:13:12 | Grade: warmer | less red\n"
           "01:04:02:05 | Music cue, see the link; Priority: Low";
    // One row with a timecode is enough when it is the table's only row. The delimiter follows the
    // timecode, while the cells of the note are joined by "; " whatever the delimiter is.
    QTest::newRow("the delimiter in force") << "<table><tr><td>01:00:40:00<td>Trim<td>High</table>"
                                            << " - "
                                            << "01:00:40:00 - Trim; High";

    // An Outlook table in a mail, between paragraphs, as Word writes it.
    const QString outlook = QStringLiteral(
        "<p class=MsoNormal>Hi all, notes below.<o:p></o:p></p>"
        "<table class=MsoTableGrid border=1 cellspacing=0 cellpadding=0 "
        "style='border-collapse:collapse;border:none;mso-yfti-tbllook:1184'>"
        "<tr style='mso-yfti-irow:0;mso-yfti-firstrow:yes'>"
        "<td width=120 valign=top style='width:90pt;border:solid windowtext 1.0pt'>"
        "<p class=MsoNormal><b>Timecode<o:p></o:p></b></p></td>"
        "<td width=300 valign=top style='width:225pt;border:solid windowtext 1.0pt'>"
        "<p class=MsoNormal><b>Notes<o:p></o:p></b></p></td></tr>"
        "<tr style='mso-yfti-irow:1'><td width=120 valign=top><p class=MsoNormal>"
        "<span lang=EN-GB>01:00:40:00<o:p></o:p></span></p></td>"
        "<td width=300 valign=top><p class=MsoNormal><span lang=EN-GB>Swap the wide"
        "<o:p></o:p></span></p><p class=MsoNormal>for the tighter take<o:p></o:p></p></td></tr>"
        "<tr style='mso-yfti-irow:2;mso-yfti-lastrow:yes'><td width=120 valign=top>"
        "<p class=MsoNormal>01:02:13:12<o:p></o:p></p></td><td width=300 valign=top>"
        "<p class=MsoNormal>Lose the flash frame<o:p></o:p></p></td></tr></table>"
        "<p class=MsoNormal>Thanks,<o:p></o:p></p><p class=MsoNormal>Sam<o:p></o:p></p>");
    // Two paragraphs would be two lines elsewhere; in a cell of a note row they are joined by a
    // space, so that the note stays on one line. The header row is used for its names and does not
    // appear in the text.
    QTest::newRow("an Outlook table in a mail, a cell of two paragraphs")
        << outlook << " | "
        << "Hi all, notes below.\n01:00:40:00 | Swap the wide for the tighter take\n"
           "01:02:13:12 | Lose the flash frame\nThanks,\nSam";
    QTest::newRow("a mail laid out in a table: a cell a line, as before")
        << "<table><tr><td>Hi all</td><td>Reel 2</td></tr>"
           "<tr><td colspan=2>01:00:40:00 | Trim</td></tr>"
           "<tr><td>Thanks</td><td>Sam</td></tr></table>"
        << " | "
        << "Hi all\nReel 2\n01:00:40:00 | Trim\nThanks\nSam";
    QTest::newRow("one row of three holds a timecode: not a table of notes")
        << "<table><tr><td>Shot</td><td>Reel 2</td></tr><tr><td>01:00:40:00</td><td>Trim</td>"
           "</tr><tr><td>Thanks</td><td>Sam</td></tr></table>"
        << " | "
        << "Shot\nReel 2\n01:00:40:00\nTrim\nThanks\nSam";
    QTest::newRow("two rows of three: a table of notes, the other row a cell a line")
        << "<table><tr><td>01:00:40:00</td><td>Trim</td></tr><tr><td>Reel 2</td><td>(cont.)"
           "</td></tr><tr><td>01:02:00:00</td><td>Flash</td></tr></table>"
        << " | "
        << "01:00:40:00 | Trim\nReel 2\n(cont.)\n01:02:00:00 | Flash";
    // More than half of the rows must hold a timecode: two of three passed above, one of two does
    // not. A row recognised as a header is not counted, which is why a header with a single note
    // row below it still passes in later rows.
    QTest::newRow("half the rows hold a timecode: not a table of notes")
        << "<table><tr><td>01:00:40:00</td><td>Trim</td></tr><tr><td>Reel 2</td><td>(cont.)"
           "</td></tr></table>"
        << " | "
        << "01:00:40:00\nTrim\nReel 2\n(cont.)";
    // Joining the outer middle row would put the inner note line in the middle of another line.
    // The inner table is judged by its own single row and gives its own line, and the outer rows
    // before and after it are joined as usual.
    QTest::newRow("a table of notes in a row of another: that row a cell a line")
        << "<table><tr><td>01:00:00:00</td><td>Trim</td></tr><tr><td>01:01:00:00</td><td>"
           "<table><tr><td>01:05:00:00</td><td>Flash</td></tr></table></td></tr>"
           "<tr><td>01:02:00:00</td><td>Grade</td></tr></table>"
        << " | "
        << "01:00:00:00 | Trim\n01:01:00:00\n01:05:00:00 | Flash\n01:02:00:00 | Grade";
    // The timecode goes first although its column is last. The empty priority cell in the second
    // row gives no label either, so that line ends after the note.
    QTest::newRow("a header in another case and order, its label as written")
        << "<table><tr><th>NOTE</th><th>priority</th><th>tc</th></tr>"
           "<tr><td>Trim</td><td>High</td><td>01:00:40:00</td></tr>"
           "<tr><td>Flash</td><td></td><td>01:02:00:00</td></tr></table>"
        << " | "
        << "01:00:40:00 | Trim; priority: High\n01:02:00:00 | Flash";
    // With no note column to be found, the cells under Shot and What come bare and in order, and
    // Reviewer moves behind them although it is the first column. The colon in its name is dropped
    // before the label adds its own.
    QTest::newRow("a header that names no note: every other cell, labels last")
        << "<table><tr><td>Reviewer:</td><td>Time</td><td>Shot</td><td>What</td></tr>"
           "<tr><td>Ana</td><td>01:00:40:00</td><td>12A</td><td>Trim</td></tr></table>"
        << " | "
        << "01:00:40:00 | 12A; Trim; Reviewer: Ana";
    // In gives the timecode; Out and Created are left out even though both cells hold text.
    QTest::newRow("a header's columns left out beside a note column")
        << "<table><tr><td>In</td><td>Out</td><td>Comment</td><td>Created</td></tr>"
           "<tr><td>01:00:40:00</td><td>01:00:44:00</td><td>Music</td><td>Monday</td></tr>"
           "</table>"
        << " | "
        << "01:00:40:00 | Music";
    // What a reviewer wrote is kept; only bookkeeping is left out.
    QTest::newRow("a column the header names is kept as a label")
        << "<table><tr><td>Timecode</td><td>Note</td><td>Owner</td></tr>"
           "<tr><td>01:00:40:00</td><td>Warmer</td><td>grade team</td></tr></table>"
        << " | "
        << "01:00:40:00 | Warmer; Owner: grade team";
    // Three of the eleven columns survive. Comment id must not pass for a second note column
    // because of its first word, nor TC Out for the timecode because its cell holds one. Shot gets
    // a label here, unlike in the table without a note column above.
    QTest::newRow("bookkeeping columns left out")
        << "<table><tr><td>#</td><td>ID</td><td>Timecode</td><td>Comment</td><td>Shot</td>"
           "<td>Created At</td><td>Frame</td><td>Comment id</td><td>Updated</td><td>Date</td>"
           "<td>TC Out</td></tr>"
           "<tr><td>5</td><td>a1</td><td>01:03:48:00</td><td>Shorten</td><td>12A</td>"
           "<td>2026-12-30 11:20</td><td>95700</td><td>c9</td><td>today</td><td>Mon</td>"
           "<td>01:03:50:00</td></tr></table>"
        << " | "
        << "01:03:48:00 | Shorten; Shot: 12A";
    QTest::newRow("an unnamed column beside a note column is note")
        << "<table><tr><td>TC</td><td>Note</td><td></td></tr>"
           "<tr><td>01:00:40:00</td><td>Warmer</td><td>and brighter</td></tr></table>"
        << " | "
        << "01:00:40:00 | Warmer; and brighter";
    QTest::newRow("a cell past the header's is note")
        << "<table><tr><td>TC</td><td>Note</td></tr>"
           "<tr><td>01:00:40:00</td><td>Warmer</td><td>and brighter</td></tr></table>"
        << " | "
        << "01:00:40:00 | Warmer; and brighter";
    // The running number before the timecode is dropped, and so is the TC in front of the second
    // one. The empty cell is skipped, so Trim and High are parted by one "; " and not two.
    QTest::newRow("no header: the first timecode cell, then the cells after it")
        << "<table><tr><td>1</td><td>01:00:40:00</td><td>Trim</td><td></td><td>High</td></tr>"
           "<tr><td>2</td><td>TC 01:02:00:00</td><td>Flash</td></tr></table>"
        << " | "
        << "01:00:40:00 | Trim; High\n01:02:00:00 | Flash";
    QTest::newRow("no cell after the timecode: the cells before it")
        << "<table><tr><td>Trim</td><td>01:00:40:00</td></tr>"
           "<tr><td>Flash</td><td>now</td><td>01:02:00:00</td></tr></table>"
        << " | "
        << "01:00:40:00 | Trim\n01:02:00:00 | Flash; now";
    // With no note to join, the timecode is written without a delimiter after it.
    QTest::newRow("a timecode alone in its row stays a line")
        << "<table><tr><td>01:00:40:00</td><td>Trim</td></tr><tr><td>01:02:00:00</td></tr>"
           "<tr><td>01:03:00:00</td><td>Flash</td></tr></table>"
        << " | "
        << "01:00:40:00 | Trim\n01:02:00:00\n01:03:00:00 | Flash";
    // TC is column 0, Note covers 1 and 2, Status is 3. Swap and "the wide" fall under Note, so
    // both are note text. In the last row the timecode covers 0 to 2, which puts Music in column
    // 3, under Status.
    QTest::newRow("merged cells: columns counted by colspan")
        << "<table><tr><th>TC</th><th colspan=2>Note</th><th>Status</th></tr>"
           "<tr><td>01:00:40:00</td><td>Swap</td><td>the wide</td><td>Open</td></tr>"
           "<tr><td>01:02:00:00</td><td colspan=2>Lose the flash</td><td>Done</td></tr>"
           "<tr><td colspan=3>01:03:00:00</td><td>Music</td></tr></table>"
        << " | "
        << "01:00:40:00 | Swap; the wide; Status: Open\n"
           "01:02:00:00 | Lose the flash; Status: Done\n01:03:00:00 | Status: Music";
    // The first of a repeated colspan counts, as in HTML; a colspan without
    // a value counts as 1.
    QTest::newRow("a repeated colspan: the first counts")
        << "<table><tr><th>TC</th><th colspan=\"1\" colspan=\"2\">Note</th><th>Priority</th></tr>"
           "<tr><td>01:00:40:00</td><td>Trim</td><td>High</td></tr></table>"
        << " | "
        << "01:00:40:00 | Trim; Priority: High";
    // The bare colspan comes first and counts as 1, so Priority is column 2, as High is. Read as
    // 2, it would move Priority to column 3 and leave High in the note without its label.
    QTest::newRow("a colspan without a value, then one with it")
        << "<table><tr><th>TC</th><th colspan colspan=2>Note</th><th>Priority</th></tr>"
           "<tr><td>01:00:40:00</td><td>Trim</td><td>High</td></tr></table>"
        << " | "
        << "01:00:40:00 | Trim; Priority: High";
    // The timecode or the range alone starts the note line, so that the
    // delimiter never splits it.
    QTest::newRow("a prefix that holds the delimiter is left out")
        << "<table><tr><td>TC-01:00:10:00</td><td>Swap</td></tr>"
           "<tr><td>at 01:00:20:00</td><td>Trim</td></tr></table>"
        << "-"
        << "01:00:10:00 - Swap\n01:00:20:00 - Trim";
    // Copied as it stands, the range would be split at its own hyphen, after the first timecode.
    // Written with "to" it holds no hyphen. The delimiter is given without spaces here and gets
    // one on each side in the line.
    QTest::newRow("a range that holds the delimiter, written with to")
        << "<table><tr><td>01:00:10:00 - 01:00:12:00</td><td>Music</td></tr>"
           "<tr><td>01:00:20:00</td><td>Trim</td></tr></table>"
        << "-"
        << "01:00:10:00 to 01:00:12:00 - Music\n01:00:20:00 - Trim";
    // Both "until" and "to" contain the letter t, so neither way of writing the range can stand
    // before the delimiter. The start alone does, and the end follows in brackets as part of the
    // note.
    QTest::newRow("a range that holds the delimiter either way: its end in the note")
        << "<table><tr><td>01:00:10:00 until 01:00:12:00</td><td>Music</td></tr>"
           "<tr><td>01:00:20:00</td><td>Trim</td></tr></table>"
        << "t"
        << "01:00:10:00 t (to 01:00:12:00) Music\n01:00:20:00 t Trim";
    // A timecode cannot be written without its colons, so no form of this row could be split
    // rightly. The row falls back to a cell a line.
    QTest::newRow("a timecode that holds the delimiter gives no note line")
        << "<table><tr><td>01:00:10:00</td><td>Swap</td></tr></table>"
        << ":"
        << "01:00:10:00\nSwap";
    // The pre setting keeps the two spaces in "the  wide", but the line end and the three spaces
    // after it become a single space, as do the two br elements in the other row.
    QTest::newRow("a cell's TAB and line breaks become spaces")
        << "<table><tr><td>01:00:40:00</td><td style='white-space:pre'>Swap\tthe  wide\n"
           "   now</td></tr><tr><td>01:02:00:00</td><td>Lose<br><br>the flash</td></tr></table>"
        << " | "
        << "01:00:40:00 | Swap the  wide now\n01:02:00:00 | Lose the flash";
    // The outer rows have no timecode of their own; the inner table is judged by its own two rows,
    // and its lines take their place among the outer cells.
    QTest::newRow("a table of notes in a layout table")
        << "<table><tr><td>Notes:</td></tr><tr><td><table><tr><td>01:00:40:00</td>"
           "<td>Trim</td></tr><tr><td>01:02:00:00</td><td>Flash</td></tr></table></td></tr>"
           "<tr><td>Sam</td></tr></table>"
        << " | "
        << "Notes:\n01:00:40:00 | Trim\n01:02:00:00 | Flash\nSam";
    QTest::newRow("text around the table keeps its lines")
        << "<p>Notes</p><table><tr><td>TC</td><td>Note</td></tr><tr><td>01:00:40:00</td>"
           "<td>Trim</td></tr></table><p>Thanks</p>"
        << " | "
        << "Notes\n01:00:40:00 | Trim\nThanks";
    // A header costs what its text does, whatever its cells span.
    QTest::newRow("10,000 header cells of 1,000 columns each")
        << "<table><tr>" + QString("<th colspan=1000>TC").repeated(10000)
            + "<tr><td>01:00:00:00<td>a</table>"
        << " | " << QString("TC\n").repeated(10000) + "01:00:00:00\na";
    QTest::newRow("cells the input leaves open")
        << "<table><tr><td>01:00:40:00<td>Trim<tr><td>01:02:00:00<td>Flash"
        << " | "
        << "01:00:40:00 | Trim\n01:02:00:00 | Flash";
    // No text lies between the starts of the two cells, so a position in the text cannot tell them
    // apart. The timecode stands in a th, which does not make its row a header.
    QTest::newRow("a table of notes in a cell, where both begin")
        << "<table><tr><td><table><tr><th>01:00:40:00<td>Trim</table></table>"
        << " | "
        << "01:00:40:00 | Trim";
    QTest::newRow("a table of notes in a cell, both left open")
        << "<table><tr><td><table><tr><th>01:00:40:00<td>Trim"
        << " | "
        << "01:00:40:00 | Trim";
    // Each table's text is in the cell around it: read once, not once a level.
    QTest::newRow("100,000 tables nested, text in each")
        << QString("<table><tr><td>note ").repeated(100000) + "<p>01:00:00:00 | the note</p>"
        << " | " << QString("note\n").repeated(100000) + "01:00:00:00 | the note";
    // The second outer row has no timecode outside the inner table, so the outer table has one in
    // two and is not joined. If the open row went uncounted, it would be one in one, and its first
    // row would become a note line.
    QTest::newRow("a row around a table, left open, holds it as when closed")
        << "<table><tr><td>01:00:00:00<td>Trim<tr><td><table><tr><td>01:05:00:00<td>Flash"
        << " | "
        << "01:00:00:00\nTrim\n01:05:00:00 | Flash";
    // With none of the rows below it holding a timecode, the header is not used up and comes out
    // as ordinary cells.
    QTest::newRow("a header alone with no note rows stays")
        << "<table><tr><td>TC</td><td>Note</td></tr><tr><td>none</td><td>yet</td></tr></table>"
        << " | "
        << "TC\nNote\nnone\nyet";
}

// The markup goes in through setHtml, so it takes the same way as a paste that offers HTML alone.
// The third argument of pasted_text is left off here; the names of dropped columns are tested by
// the last pair.
void TestPastedText::reads_a_table_of_notes_a_row_a_line()
{
    QFETCH(QString, html);
    QFETCH(QString, delimiter);
    QFETCH(QString, text);

    QMimeData data;
    data.setHtml(html);
    QCOMPARE(markerlist::pasted_text(data, delimiter), text);
}

void TestPastedText::names_the_columns_a_table_leaves_out_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("left_out");

    // The two note rows do not name a column twice. Owner is not in the list although its second
    // cell is empty, because it is kept as a label and so is not left out.
    QTest::newRow("bookkeeping, each once, in the header's order")
        << "<table><tr><td>Created At</td><td>TC</td><td>#</td><td>Note</td><td>Owner</td>"
           "</tr><tr><td>Mon</td><td>01:00:40:00</td><td>1</td><td>Trim</td><td>Ana</td></tr>"
           "<tr><td>Tue</td><td>01:00:50:00</td><td>2</td><td>Flash</td><td></td></tr></table>"
        << QStringList {"Created At", "#"};
    QTest::newRow("two columns of one name, named once")
        << "<table><tr><td>Date</td><td>TC</td><td>Note</td><td>Date</td></tr>"
           "<tr><td>Mon</td><td>01:00:40:00</td><td>Trim</td><td>Tue</td></tr></table>"
        << QStringList {"Date"};
    // The Out column would be named if its cell held text. A lone space is no text, so nothing is
    // lost and there is nothing to report.
    QTest::newRow("a column with no text in any row is not named")
        << "<table><tr><td>TC</td><td>Note</td><td>Out</td></tr>"
           "<tr><td>01:00:40:00</td><td>Trim</td><td> </td></tr></table>"
        << QStringList();
    // In gives the timecode of the note line, so the column called Timecode is the one left out
    // and named.
    QTest::newRow("a second timecode column, and one that holds no timecode")
        << "<table><tr><td>In</td><td>Timecode</td><td>Time</td><td>Note</td></tr>"
           "<tr><td>01:00:40:00</td><td>01:00:41:00</td><td>10:32 am</td><td>Trim</td></tr>"
           "</table>"
        << QStringList {"Timecode", "Time"};
    // The names of both tables go into one list, in the order they are first met: ID comes from
    // the first table and is not repeated for the second, which adds Date.
    QTest::newRow("two tables, a name said once")
        << "<table><tr><td>ID</td><td>TC</td><td>Note</td></tr>"
           "<tr><td>a1</td><td>01:00:40:00</td><td>Trim</td></tr></table>"
           "<table><tr><td>TC</td><td>Note</td><td>ID</td><td>Date</td></tr>"
           "<tr><td>01:00:50:00</td><td>Flash</td><td>b2</td><td>Mon</td></tr></table>"
        << QStringList {"ID", "Date"};
    // One of the two rows below the header holds a timecode, which is not more than half. The
    // table is then put out a cell a line, the # column with it, so nothing was dropped.
    QTest::newRow("a mail laid out in a table leaves nothing out")
        << "<table><tr><td>#</td><td>TC</td><td>Note</td></tr><tr><td>1</td><td>Hi</td>"
           "<td>all</td></tr><tr><td>2</td><td>01:00:40:00</td><td>Trim</td></tr></table>"
        << QStringList();
    // The 1 before the timecode is still dropped from the note line, but without a header there is
    // no name to report for it.
    QTest::newRow("no header, nothing to name")
        << "<table><tr><td>1</td><td>01:00:40:00</td><td>Trim</td></tr></table>" << QStringList();
}

// The list starts empty, is filled through the pointer, and is compared with its order. The
// returned text is ignored here, since the pair before this one checks it.
void TestPastedText::names_the_columns_a_table_leaves_out()
{
    QFETCH(QString, html);
    QFETCH(QStringList, left_out);

    QMimeData data;
    data.setHtml(html);
    QStringList named;
    markerlist::pasted_text(data, u" | ", &named);
    QCOMPARE(named, left_out);
}

#include "tst_pasted_text.moc"
