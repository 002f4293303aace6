#!/usr/bin/env python3
"""A scripted stand-in for the local model server: POST /api/chat on 127.0.0.1, answered from a scenario.

Scenario file: a JSON list of replies, used in order, or {"antworten": [...], "sonst": reply}; after the list
every request gets "sonst" (by default a "fertig" action). A reply is one of
  "text"                               the model's content, raw
  {"text": "..."}                      the same
  {"json": value}                      content = the value as compact JSON (element references resolved)
  {"aktionen": [...]}                  content = {"aktionen": [...]}; {"klick": {"rolle": "Knopf", "name": "OK"}}
                                       becomes {"typ": "klick", "id": N} with N from the request's listing
  {"fehler": "..."}                    body {"error": "..."} (status 500 unless "status" says otherwise)
  {"antwort": object}                  that object as the whole body
  {"html": "..."} / {"roh": "..."}     that text as the body (not JSON)
  {"abbruch": true}                    the connection is closed without an answer
  {"abgeschnitten": "..."}             that text, announced as longer than it is, then the connection is closed
  {"endlos": true}                     a body of "[" that never ends
Every reply may add "status" (HTTP status) and "warte" (seconds before answering). Warm-up requests (no messages)
are answered at once and use up no reply. Every request body is appended to the record file as one JSON line.
"""

import argparse
import http.server
import json
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import skript_elemente  # noqa: E402

STANDARD = {"aktionen": [{"typ": "fertig", "text": "Skript zu Ende."}]}


class Skript:
    def __init__(self, pfad, protokoll):
        antworten, sonst = [], STANDARD
        if pfad:
            with open(pfad, encoding="utf-8") as f:
                daten = json.load(f)
            if isinstance(daten, dict):
                antworten, sonst = daten.get("antworten", []), daten.get("sonst", STANDARD)
            else:
                antworten = daten
        self.antworten, self.sonst = list(antworten), sonst
        self.protokoll = protokoll
        self.schloss = threading.Lock()

    def naechste(self):
        with self.schloss:
            return self.antworten.pop(0) if self.antworten else self.sonst

    def notiere(self, body, koepfe):
        if not self.protokoll:
            return
        with self.schloss, open(self.protokoll, "a", encoding="utf-8") as f:
            try:
                wert = json.loads(body)
            except ValueError:
                wert = body.decode("utf-8", "replace")
            f.write(json.dumps({"body": wert, "koepfe": koepfe}, ensure_ascii=False) + "\n")
            f.flush()


def listing(anfrage):
    if not isinstance(anfrage, dict):
        return ""
    texte = [m.get("content", "") for m in anfrage.get("messages", []) if isinstance(m, dict) and m.get("role") == "user"]
    return texte[-1] if texte and isinstance(texte[-1], str) else ""


class Bearbeiter(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # so Expect: 100-continue is answered
    skript = None

    def log_message(self, *args):
        pass

    def sende(self, status, body, art="application/json; charset=utf-8"):
        daten = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", art)
        self.send_header("Content-Length", str(len(daten)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(daten)
        self.close_connection = True

    def do_POST(self):
        laenge = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(laenge)
        koepfe = {k: v for k, v in self.headers.items()}
        self.skript.notiere(body, koepfe)
        if self.path != "/api/chat":
            return self.sende(404, json.dumps({"error": "404 page not found"}))
        try:
            anfrage = json.loads(body)
        except ValueError:
            return self.sende(400, json.dumps({"error": "invalid JSON"}))
        if isinstance(anfrage, dict) and not anfrage.get("messages"):
            return self.sende(200, json.dumps({"model": anfrage.get("model", ""), "done": True,
                                               "message": {"role": "assistant", "content": ""}}))
        antwort = self.skript.naechste()
        if isinstance(antwort, dict) and "warte" in antwort:
            time.sleep(float(antwort["warte"]))
        if isinstance(antwort, dict) and antwort.get("abbruch"):
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        status = antwort.get("status", 200) if isinstance(antwort, dict) else 200
        if isinstance(antwort, dict) and "abgeschnitten" in antwort:
            daten = antwort["abgeschnitten"].encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(daten) + 1000))
            self.end_headers()
            self.wfile.write(daten)
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if isinstance(antwort, dict) and antwort.get("endlos"):
            self.send_response(status)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            stueck = b"[" * 65536
            kopf = b"%x\r\n" % len(stueck)
            try:
                while True:
                    self.wfile.write(kopf + stueck + b"\r\n")
            except OSError:
                pass
            self.close_connection = True
            return
        if isinstance(antwort, dict) and "fehler" in antwort:
            return self.sende(antwort.get("status", 500), json.dumps({"error": antwort["fehler"]}, ensure_ascii=False))
        if isinstance(antwort, dict) and "antwort" in antwort:
            return self.sende(status, json.dumps(antwort["antwort"], ensure_ascii=False))
        if isinstance(antwort, dict) and "html" in antwort:
            return self.sende(status, antwort["html"], "text/html; charset=utf-8")
        if isinstance(antwort, dict) and "roh" in antwort:
            return self.sende(status, antwort["roh"], "text/plain; charset=utf-8")
        text = skript_elemente.inhalt(antwort, listing(anfrage))
        if text is None:
            text = json.dumps(STANDARD, ensure_ascii=False)
        self.sende(status, json.dumps({"model": anfrage.get("model", ""), "done": True,
                                       "message": {"role": "assistant", "content": text}}, ensure_ascii=False))


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--szenario")
    a.add_argument("--protokoll")
    a.add_argument("--port", type=int, default=0)
    a.add_argument("--portdatei")
    o = a.parse_args()
    Bearbeiter.skript = Skript(o.szenario, o.protokoll)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", o.port), Bearbeiter)
    server.daemon_threads = True
    port = server.server_address[1]
    if o.portdatei:
        with open(o.portdatei + ".neu", "w") as f:
            f.write(f"{port}\n")
        os.replace(o.portdatei + ".neu", o.portdatei)
    print(port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
