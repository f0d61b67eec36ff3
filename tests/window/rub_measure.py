"""The strokes a rub spot needs, measured: the tool's first spot gets a few strokes, and the work
they did is read from the tool's dump at the end of the run."""

import json


def measure_lines(plan):
    """The check file's lines that dump the measured tool."""
    return [f"dump {plan.measured[0]}"] if plan.measured else []


def strokes_per_spot(plan, output):
    """The measured tool's strokes per spot as text: the strokes given times the work a spot needs
    over the work they did ("<= N" when they finished it)."""
    tool, strokes = plan.measured
    name = tool.rsplit("/", 1)[-1]
    dumps = [json.loads(line) for line in output.splitlines() if line.startswith("{")]
    if not dumps:
        return f"{name}: no dump"
    fields = next(c["fields"] for c in dumps[-1]["components"] if c["type"] == "HoldItemOverItem")
    if not fields["progressTimeByItem"]:
        return f"{name}: not reached"
    if fields["itemsDone"][0]:
        return f"{name} <= {strokes}"
    need = fields["progressTime"]
    done = need - fields["progressTimeByItem"][0]
    return f"{name} {strokes * need / done:.1f}" if done > 1e-6 else f"{name}: no work"
