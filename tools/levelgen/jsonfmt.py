"""Compact, stable JSON for scene files: short arrays and objects on one line."""
import json

WIDTH = 132


def _one_line(value):
    return json.dumps(value, separators=(", ", ": "))


def format_json(value, indent=0):
    text = _one_line(value)
    if len(text) + indent <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return text
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + format_json(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + format_json(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        f.write(format_json(value) + "\n")
