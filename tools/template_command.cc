// mrvtool template: a report template's columns, and the values a description text gives them.
#include <nlohmann/json.hpp>

#include <iostream>

#include "store/reports/report_template.h"
#include "tools/mrvtool.h"
#include "tools/tool_session.h"

namespace mrv::tool {

using Json = nlohmann::ordered_json;

// Reads the template once, then matches each column on its own against the same description text,
// so no column's values depend on another's.
int cmd_template(const Args& args) {
  if (args.words.size() != 1) throw UsageError("template needs NAME");
  ToolSession t(args);
  ReportTemplate report;
  int count = READ_REPORT_TEMPLATE(t.session, args.words[0], report);
  Json columns = Json::array();
  // Whether --text was given decides below, not whether it is empty: an empty text is still
  // matched.
  std::string text = args.option("text");
  for (const TemplateColumn& c : report.columns) {
    // An unset key becomes null, so "keys" keeps two elements and a key's place stays known.
    Json column{{"title", c.title},
                {"keys", Json::array({c.keys[0] ? Json(*c.keys[0]) : Json(nullptr), c.keys[1] ? Json(*c.keys[1]) : Json(nullptr)})},
                {"width", c.width},
                {"position", c.position}};
    if (args.has("text")) {
      ColumnMatch m = MATCH_TEMPLATE_COLUMN(c, text);
      column["values"] = Json::array({template_value(text, m.values[0], c.width), template_value(text, m.values[1], c.width)});
    }
    columns.push_back(column);
  }
  Json out{{"columns", count}, {"column", columns}};
  // The first column's first value alone decides "included"; without --text or columns the member
  // is absent, not false.
  if (args.has("text") && !report.columns.empty())
    out["included"] = MATCH_TEMPLATE_COLUMN(report.columns[0], text).values[0].has_value();
  std::cout << out.dump(2) << "\n";
  return 0;
}

}  // namespace mrv::tool
