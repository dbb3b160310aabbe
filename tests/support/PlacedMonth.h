#pragma once

#include "server/ReportSummary.h"
#include "server/VisitReport.h"

#include <QString>

// March 2018 of four teams in two health units, as the server holds a report and the
// version-2 summary that matches it (units, categories, a grouping), for the filters
// by unit and category:
//   ESF CENTRO  UBS CENTRO (2345678)  ANA 515105, BRUNO (no category line)
//   ESF LESTE   UBS CENTRO (2345678)  CARLA 322255
//   ESF RURAL   UBS RURAL (3456789)   ANA 515105, DIEGO 515140, EVA 225142 (a nurse)
//   ESF NOVA    (no unit line)        FABIO 515105
// Each professional has one count on 5 March and a 12-month series, outcomes and a
// shift line of the same visits; ANA works in two teams, one of each unit.
struct PlacedMonth {
    VisitReport report;
    ReportSummary summary;

    PlacedMonth();

    static constexpr char16_t centreUnit[] = u"2345678";
    static constexpr char16_t ruralUnit[] = u"3456789";
};
