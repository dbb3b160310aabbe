#pragma once

#include <vector>

class HtmlWriter;
struct SetAsideLine;

// The report page's sheet of set-aside lines: their number, each line's number, text
// and reason, and that the totals leave them out.
class SetAsideWriter {
public:
    // lines: not empty.
    static void write(HtmlWriter& page, const std::vector<SetAsideLine>& lines);
};
