#!/usr/bin/env bash
# Checks the report server's pages with tools nobody here wrote, the large municipality's
# month (about 49,000 lines, with its summary) among them: the W3C Nu HTML checker and
# axe-core's WCAG 2.1 AA rules on every page, Lighthouse for desktop on the pages
# answered 200. Targets: no checker error or violation; Lighthouse accessibility 100,
# best practices 100, performance at least 90. The test command checks the smaller
# months in the same way, without Lighthouse: axe alone takes minutes on the large one.
# Usage: scripts/check-pages.sh
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$ordinary_build_dir

ordinary_build page_checks quorvel-server
install_page_checkers "$build/page-checkers"
"$build/benchmarks/page_checks" "$build/page-checkers"
