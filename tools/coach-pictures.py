#!/usr/bin/env python3
"""Takes the guide's pictures of the coach and the record it saves: a practice calibration on
the simulated card with RP2 3 LSB low, on an Xvfb screen with openbox, driven as the
end-to-end checks drive the program.

    python3 tools/coach-pictures.py [--build build]

Writes docs/coach-low.png (step 4 as found: the coach says to raise the reading),
docs/coach-in-band.png (after three large turns of RP2), docs/record-saved.png (the box that
says where the record went) and docs/calibration-record.txt (the text report it saved).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import e2e  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    docs = os.path.join(ROOT, "docs")
    binary = os.path.join(args.build, "src", "Settings", "Settings")
    desk_args = argparse.Namespace(binary=binary, shots=os.path.join(args.build, "e2e-shots"), wm="openbox",
                                   picture=os.path.join(ROOT, "assets", "card.jpg"))
    folder = tempfile.mkdtemp(prefix="coach-pictures-")
    record = os.path.join(folder, "calibration-record.json")

    def picture(desk, name):
        subprocess.run(["import", "-window", "root", os.path.join(docs, name)], env=desk.env, check=True)

    with e2e.Desktop(desk_args, "coach-pictures") as desk:
        desk.extra_env.update(KELTO32_BACKEND="sim", KELTO32_SIM_TRIM="RP2=-3")
        desk.start()
        wid, win = e2e.main_window(desk)
        e2e.close_help(desk)
        client = e2e.start_readout(desk, win)
        desk.wait_for(lambda: e2e.verdict_colour(desk, client) == "advice", "the coach's advice")
        time.sleep(1.5)  # Keep as found is offered once the coach's window is full
        desk.click(client[0] + e2e.AS_FOUND_CENTRE[0], client[1] + e2e.AS_FOUND_CENTRE[1])
        desk.move(client[0] + 700, client[1] + 600)  # no hover over a circle or a button
        time.sleep(1.0)
        picture(desk, "coach-low.png")
        desk.xdo("windowactivate", "--sync", wid)
        desk.xdo("key", "bracketright", "bracketright", "bracketright")
        desk.wait_for(lambda: e2e.verdict_colour(desk, client) == "in band", "the coach's in band")
        time.sleep(1.5)
        picture(desk, "coach-in-band.png")
        e2e.finish_converter_steps(desk, client)

        def saved_box():
            time.sleep(0.5)
            picture(desk, "record-saved.png")

        e2e.save_record(desk, client, record, before_answer=saved_box)
    shutil.copy(record[:-len(".json")] + ".txt", os.path.join(docs, "calibration-record.txt"))
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
