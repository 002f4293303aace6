"""Element references in scripted replies: an element named by role and name becomes its number in the
listing the request carried, so scenarios survive changes to the listing."""

import json
import re

TYPEN = ("oeffnen", "adresse", "klick", "tippen", "menue", "taste", "scrollen", "zeigen", "frage", "fertig")


def nummer(listing, rolle, name="", beginn=""):
    """The number of the first line "N rolle „name“" in the listing, or with a name that begins with
    `beginn`; 0 when there is none."""
    muster = r"^(\d+) " + re.escape(rolle)
    if name:
        muster += " \u201e" + re.escape(name) + "\u201c"
    elif beginn:
        muster += " \u201e" + re.escape(beginn) + "[^\u201c]*\u201c"
    muster += r"(?= |$)"
    treffer = re.search(muster, listing, re.MULTILINE)
    return int(treffer.group(1)) if treffer else 0


def ist_verweis(wert):
    return isinstance(wert, dict) and "rolle" in wert and set(wert) <= {"rolle", "name", "beginn"}


def aktion(eintrag, listing):
    """One action of a scenario: {"klick": {"rolle": …, "name": …}} or an ordinary action whose "id" may be such a
    reference."""
    if not isinstance(eintrag, dict):
        return eintrag
    neu = dict(eintrag)
    for typ in TYPEN:
        if typ in neu and "typ" not in neu:
            wert = neu.pop(typ)
            neu = {"typ": typ, **neu}
            if ist_verweis(wert):
                neu["id"] = nummer(listing, wert["rolle"], wert.get("name", ""), wert.get("beginn", ""))
            elif isinstance(wert, int) and not isinstance(wert, bool):
                neu["id"] = wert
            elif isinstance(wert, str):
                neu["text"] = wert
            break
    if ist_verweis(neu.get("id")):
        neu["id"] = nummer(listing, neu["id"]["rolle"], neu["id"].get("name", ""), neu["id"].get("beginn", ""))
    return neu


def loese(wert, listing):
    """The JSON value with every action in "aktionen" resolved."""
    if isinstance(wert, dict) and isinstance(wert.get("aktionen"), list):
        return {**wert, "aktionen": [aktion(a, listing) for a in wert["aktionen"]]}
    return wert


def inhalt(antwort, listing):
    """The reply text for a scenario entry that names content: raw text, {"json": value} or {"aktionen": […]}."""
    if isinstance(antwort, str):
        return antwort
    if "text" in antwort:
        return antwort["text"]
    if "json" in antwort:
        return json.dumps(loese(antwort["json"], listing), ensure_ascii=False, separators=(",", ":"))
    if "aktionen" in antwort:
        return json.dumps(loese({"aktionen": antwort["aktionen"]}, listing), ensure_ascii=False,
                          separators=(",", ":"))
    return None
