"""Validates JSON reports of `tessera check --json` against docs/check.schema.json with the
jsonschema package (an independent validator), and checks that the schema's codes are those
docs/check.md lists. Usage: check_schema.py SCHEMA DOC REPORT...; prints "valid" or the first
fault and exits 1."""
import json
import re
import sys

import jsonschema


def main():
    schema = json.load(open(sys.argv[1], encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    for path in sys.argv[3:]:
        report = json.load(open(path, encoding="utf-8"))
        errors = sorted(validator.iter_errors(report), key=lambda e: list(e.path))
        if errors:
            print(f"{path}: {errors[0].message} at {list(errors[0].path)}")
            return 1
    # Every code the schema allows has a row in the document's tables, and no other.
    doc = open(sys.argv[2], encoding="utf-8").read()
    listed = set(re.findall(r"^\| `([a-z0-9-]+)` \|", doc, re.M))
    codes = set(schema["$defs"]["wrong"]["properties"]["code"]["enum"])
    codes |= set(schema["$defs"]["right"]["properties"]["code"]["enum"])
    codes |= set(schema["properties"]["error"]["oneOf"][1]["properties"]["code"]["enum"])
    if listed != codes:
        print(f"documented but not in the schema: {sorted(listed - codes)}; "
              f"in the schema but not documented: {sorted(codes - listed)}")
        return 1
    print("valid")
    return 0


if __name__ == "__main__":
    sys.exit(main())
