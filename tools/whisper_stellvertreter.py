#!/usr/bin/env python3
"""A stand-in for whisper-cli, installed by tests as …/whisper-cli (a link to this file).

The speech model file given with -m is the script: its bytes are the transcript, written to standard
output as they are. Every call appends one JSON line to <model>.aufrufe: the arguments and the format of the
recording given with -f (null when it is not a readable WAV file), with the loudest sample of a 16-bit one
("spitze", 0 for silence) and its process id. Something goes to standard error too, as the real program's
progress does. A model file that begins with "#endlos" makes it write without end instead, and with
"#endlos-stur" it also ignores the request to end; with "#still" it writes nothing and waits a minute.
"""

import array
import json
import os
import signal
import sys
import time
import wave


def wert(argumente, schalter):
    try:
        return argumente[argumente.index(schalter) + 1]
    except (ValueError, IndexError):
        return None


def format_von(pfad):
    try:
        with wave.open(pfad, "rb") as w:
            format = {
                "rate": w.getframerate(),
                "kanaele": w.getnchannels(),
                "bytes": w.getsampwidth(),
                "rahmen": w.getnframes(),
                "kompression": w.getcomptype(),
            }
            if w.getsampwidth() == 2:
                proben = array.array("h", w.readframes(w.getnframes()))
                if sys.byteorder == "big":
                    proben.byteswap()
                format["spitze"] = max((abs(p) for p in proben), default=0)
            return format
    except (OSError, EOFError, wave.Error, TypeError):
        return None


def main():
    argumente = sys.argv[1:]
    modell = wert(argumente, "-m")
    ton = wert(argumente, "-f")
    eintrag = {"argumente": argumente, "ton": format_von(ton) if ton else None, "pid": os.getpid()}
    if modell:
        with open(modell + ".aufrufe", "a", encoding="utf-8") as f:
            f.write(json.dumps(eintrag, ensure_ascii=False) + "\n")
    sys.stderr.write("whisper_init_from_file_with_params_no_state: loading model\n")
    if modell and os.path.isfile(modell):
        with open(modell, "rb") as f:
            inhalt = f.read()
        if inhalt.startswith(b"#still"):
            time.sleep(60)
        if inhalt.startswith(b"#endlos"):
            if inhalt.startswith(b"#endlos-stur"):
                signal.signal(signal.SIGTERM, signal.SIG_IGN)
            stueck = b"Schreib Milch kaufen " * 4096
            while True:
                sys.stdout.buffer.write(stueck)
        sys.stdout.buffer.write(inhalt)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
