"""Figure lines: every benchmark prints, beside its details, one line for each of its
figures,

    figure {"name": "start-up", "value": 1.04, "unit": "x the minimal program", "at_most": 1.10}

with "at_most" or "at_least" for its goal, or neither for a figure without one.
tests/bench/run gathers them from the benchmarks' output into its summary:

    figures.py LOG
"""

import json
import re
import sys

PREFIX = "figure "
# Terminal colour codes, which a benchmark's own report may leave before a line.
COLOURS = re.compile(r"\x1b\[[0-9;]*m")


def figure(name, value, unit, at_most=None, at_least=None):
    """Prints one figure line."""
    line = {"name": name, "value": value, "unit": unit}
    if at_most is not None:
        line["at_most"] = at_most
    if at_least is not None:
        line["at_least"] = at_least
    print(PREFIX + json.dumps(line, ensure_ascii=False), flush=True)


def read_figures(lines):
    """The figures among `lines`, in order."""
    plain = (COLOURS.sub("", line) for line in lines)
    return [json.loads(line[len(PREFIX):]) for line in plain if line.startswith(PREFIX)]


def summary_line(figure):
    """The figure, its goal and its ratio to the goal, on one line."""
    value = figure["value"]
    shown = "%-40s %10.4g %-24s" % (figure["name"], value, figure["unit"])
    if "at_most" in figure:
        goal, sign, met = figure["at_most"], "<=", value <= figure["at_most"]
    elif "at_least" in figure:
        goal, sign, met = figure["at_least"], ">=", value >= figure["at_least"]
    else:
        return shown + "  no goal"
    return shown + "  goal %s %-6g ratio to goal %6.3f  %s" % (sign, goal, value / goal, "met" if met else "MISSED")


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        figures = read_figures(log.read().splitlines())
    for one in figures:
        print(summary_line(one))


if __name__ == "__main__":
    main()
