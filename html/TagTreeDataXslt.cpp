// XSLT tree: elements with their attributes, and functions.
// One node per line: depth digit, kind digit, blank, the node's text
// exactly as inserted. Parsed by TagTreeData.cpp.

namespace qx {

// Supplies the text of the XSLT pop-up tree as one raw string, the source of the nodes that
// TagTreeNodes returns for that tree. Two top nodes split it: {Elements} holds elements with their
// attributes below them, and {Functions} holds functions, some directly and some in groups of
// their own. PickXslt turns a picked node into inserted text, so the spelling here decides the
// result. The extern declaration is needed because a const array at namespace scope is otherwise
// private to its own source file, and the parser could not link to it.
extern const char XsltTreeData[];
// The kind digit follows the Xsl constants in TagTreeData.h: 0 function, 1 element, 2 attribute, 3
// and 4 the two sorts of group. So "22 test=""" is an attribute at depth 2, and it must stand
// below its element, whose name PickXslt takes from the parent. A slash after an element name asks
// for the self-closing form: "if" gives a start and an end tag, while "copy-of /" gives a single
// closed tag. Names listed both ways, such as param, need their attributes under each entry.
// Attribute texts must end in two quotes because the caret goes one place before their end.
const char XsltTreeData[] = R"TREE(
03 {Elements}
11 apply-imports /
11 apply-templates
22 select=""
22 mode=""
11 apply-templates /
22 select=""
22 mode=""
11 attribute
22 name=""
22 namespace=""
11 attribute /
22 name=""
22 namespace=""
11 attribute-set
22 name=""
22 use-attribute-sets=""
11 call-template
22 name=""
11 call-template /
22 name=""
11 choose
11 comment
11 copy
22 use-attribute-sets=""
11 copy-of /
22 select=""
11 decimal-format /
22 name=""
22 decimal-separator=""
22 grouping-separator=""
22 infinity=""
22 minus-sign=""
22 NaN=""
22 percent=""
22 per-mille=""
22 zero-digit=""
22 digit=""
22 pattern-separator=""
11 element
22 name=""
22 namespace=""
22 use-attribute-sets=""
11 fallback
11 for-each
22 select=""
11 if
22 test=""
11 import /
22 href=""
11 include /
22 href=""
11 key
22 name=""
22 match=""
22 use=""
11 key /
22 name=""
22 match=""
22 use=""
11 message
22 terminate=""
11 namespace-alias /
22 stylesheet-prefix=""
22 result-prefix=""
11 number /
22 count=""
22 level=""
22 from=""
22 value=""
22 format=""
22 lang=""
22 letter-value=""
22 grouping-separator=""
22 grouping-size=""
11 otherwise
11 output /
22 method=""
22 version=""
22 encoding=""
22 omit-xml-declaration=""
22 standalone=""
22 doctype-public=""
22 doctype-system=""
22 cdata-section-elements=""
22 indent=""
22 media-type=""
11 param
22 name=""
22 select=""
11 param /
22 name=""
22 select=""
11 preserve-space /
22 elements=""
11 processing-instruction
22 name=""
11 sort /
22 select=""
22 lang=""
22 data-type=""
22 order=""
22 case-order=""
11 strip-space /
22 elements=""
11 stylesheet
22 version=""
22 extension-element-prefixes=""
22 exclude-result-prefixes=""
22 id=""
11 template
22 name=""
22 match=""
22 mode=""
22 priority=""
11 text
22 disable-output-escaping=""
11 transform
22 version=""
22 extension-element-prefixes=""
22 exclude-result-prefixes=""
22 id=""
11 value-of /
22 select=""
22 disable-output-escaping=""
11 variable
22 name=""
22 select=""
11 variable /
22 name=""
22 select=""
11 when
22 test=""
11 with-param
22 name=""
22 select=""
11 with-param /
22 name=""
22 select=""
04 {Functions}
10 current()
10 document()
10 element-available()
10 format-number()
10 function-available()
10 generate-id()
10 key()
10 system-property()
10 unparsed-entity-uri()
14 {Accessor}
20 base-uri()
20 data()
20 document-uri()
20 nilled()
20 node-name()
14 {Error and Trace}
20 error()
20 trace()
14 {Numeric}
20 abs()
20 ceiling()
20 floor()
20 number()
20 round()
20 round-half-to-even()
14 {String}
20 string()
20 codepoints-to-string()
20 string-to-codepoints()
20 codepoint-equal()
20 compare()
20 concat()
20 string-join()
20 substring()
20 string-length()
20 normalize-space()
20 normalize-unicode()
20 upper-case()
20 lower-case()
20 translate()
20 escape-uri()
20 contains()
20 starts-with()
20 ends-with()
20 substring-before()
20 substring-after()
20 matches()
20 replace()
20 tokenize()
14 {AnyURI}
20 resolve-uri()
14 {Boolean}
20 boolean()
20 not()
20 true()
20 false()
14 {Duration/Date/Time}
20 dateTime()
20 years-from-duration()
20 months-from-duration()
20 days-from-duration()
20 hours-from-duration()
20 minutes-from-duration()
20 seconds-from-duration()
20 year-from-dateTime()
20 month-from-dateTime()
20 day-from-dateTime()
20 hours-from-dateTime()
20 minutes-from-dateTime()
20 seconds-from-dateTime()
20 timezone-from-dateTime()
20 year-from-date()
20 month-from-date()
20 day-from-date()
20 timezone-from-date()
20 hours-from-time()
20 minutes-from-time()
20 seconds-from-time()
20 timezone-from-time()
20 adjust-dateTime-to-timezone()
20 adjust-date-to-timezone()
20 adjust-time-to-timezone()
14 {QName}
20 in-scope-prefixes()
20 local-name-from-QName()
20 namespace-uri-from-QName()
20 namespace-uri-for-prefix()
20 QName()
20 resolve-QName()
14 {Node}
20 lang()
20 local-name()
20 name()
20 namespace-uri()
20 root()
14 {Sequence}
20 avg()
20 collection()
20 count()
20 deep-equal()
20 doc()
20 doc-available()
20 empty()
20 exactly-one()
20 exists()
20 distinct-values()
20 id()
20 idref()
20 index-of()
20 insert-before()
20 max()
20 min()
20 one-or-more()
20 remove()
20 reverse()
20 subsequence()
20 sum()
20 unordered()
20 zero-or-one()
14 {Context}
20 current-dateTime()
20 current-date()
20 current-time()
20 default-collation()
20 implicit-timezone()
20 last()
20 position()
20 static-base-uri()
)TREE";

} // namespace qx
