#!/usr/bin/env python3
"""rt16-4k run as a process on the simulated card: exit statuses, JSON parsed back, csv
lines, Ctrl-C ending a read with its summary, a printable sheet.

    cli_process.py <path of rt16-4k>
"""
import json
import re
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BINARY = None
MANPAGE = None


def read_record(path):
    """A calibration record as rt16-4k record and the program write it: the JSON parsed, with
    the fields every record has checked, and its text report beside it. Raises ValueError for
    a file that is not such a record."""
    with open(path) as f:
        record = json.load(f)
    if record.get("record") != "RT16-4K calibration":
        raise ValueError(f"{path} is not a calibration record")
    for field in ("date", "base", "backend", "version", "window", "complete", "steps"):
        if field not in record:
            raise ValueError(f"{path} has no {field}")
    for step in record["steps"]:
        for field in ("step", "title", "pot", "calibrator_volts", "target_codes", "as_found", "as_left"):
            if field not in step:
                raise ValueError(f"step {step.get('step')} of {path} has no {field}")
    report = path[:-len(".json")] + ".txt" if path.endswith(".json") and len(path) > 5 else path + ".txt"
    with open(report) as f:
        record["report"] = f.read()
    return record


def run(*args, env=None, timeout=30):
    environment = dict(os.environ, KELTO32_BACKEND="sim", KELTO32_SIM_BASE="200")
    environment.update(env or {})
    return subprocess.run([BINARY, *args], capture_output=True, text=True, env=environment, timeout=timeout)


def wait_for_line(process, prefix, timeout=30):
    """Reads the process's standard output until a line starts with prefix. True if one came;
    False if the output ended or the process kept silent for the whole timeout (a process
    that waits for input would otherwise hang the test instead of failing it)."""
    found = threading.Event()

    def read():
        for line in process.stdout:
            if line.startswith(prefix):
                found.set()
                return

    threading.Thread(target=read, daemon=True).start()
    return found.wait(timeout)


class ExitStatus(unittest.TestCase):
    def test_statuses(self):
        cases = [
            (["check"], {}, 0),
            (["check", "--base", "300"], {}, 1),
            (["check"], {"KELTO32_BACKEND": "none"}, 3),
            (["scan"], {"KELTO32_BACKEND": "none"}, 3),
            (["check", "--base", "2g0"], {}, 2),
            (["read", "--count", "-1"], {}, 2),
            (["setup", "2a0", "--irq", "9"], {}, 2),
            (["bogus"], {}, 2),
            ([], {}, 2),
            (["--help"], {}, 0),
        ]
        for args, env, status in cases:
            with self.subTest(args=args, env=env):
                result = run(*args, env=env)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                if status == 2:
                    self.assertEqual(result.stdout, "")
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)


class Output(unittest.TestCase):
    def test_setup_json_parses_back(self):
        result = run("setup", "2a0", "--irq", "5", "--se", "0,7", "--format", "json")
        self.assertEqual(result.returncode, 0, result.stderr)
        answer = json.loads(result.stdout)
        self.assertEqual(answer["address"], "2A0")
        self.assertEqual([answer["sw1"]["A%d" % n] for n in range(3, 10)], ["ON", "ON", "OFF", "ON", "OFF", "ON", "OFF"])
        self.assertEqual(answer["irq"], 5)
        self.assertEqual(answer["j1"], "IRQ5")
        self.assertEqual([answer["sw2"][str(n)] for n in range(8)], ["S/E"] + ["DIFF"] * 6 + ["S/E"])
        self.assertIsInstance(answer["conflicts"], list)
        plain = json.loads(run("setup", "300", "--format", "json").stdout)
        self.assertIsNone(plain["irq"])
        self.assertEqual(plain["j1"], "none")

    def test_setup_3f8_names_the_com1_range(self):
        answer = json.loads(run("setup", "3f8", "--format", "json").stdout)
        ports = [c for c in answer["conflicts"] if c["kind"] == "ports"]
        self.assertTrue(any("03f8-03ff" in c["what"] for c in ports), answer["conflicts"])
        self.assertTrue(all(c["source"] in ("/proc/ioports", "/sys/bus/pnp", "/sys/bus/pci", "classic") for c in ports))

    def test_check_and_scan_json(self):
        check = json.loads(run("check", "--convert", "--format", "json").stdout)
        self.assertTrue(check["card"])
        self.assertTrue(check["conversion"]["ok"])
        self.assertIn(check["conversion"]["counts"], range(2046, 2052))
        scan = json.loads(run("scan", "--format", "json", env={"KELTO32_SIM_BASE": "2A8"}).stdout)
        self.assertIn("2A8", [a["base"] for a in scan["answers"]])

    def test_read_csv_and_json_lines(self):
        csv = run("read", "--count", "5", "--format", "csv")
        self.assertEqual(csv.returncode, 0, csv.stderr)
        lines = csv.stdout.splitlines()
        self.assertEqual(len(lines), 5, csv.stdout)
        for line in lines:
            time_s, counts, volts, in_range = line.split(",")
            float(time_s), int(counts), float(volts)
            self.assertEqual(in_range, "")
        self.assertIn("5 conversions", csv.stderr)
        jsonl = run("read", "--count", "3", "--rate", "100", "--format", "json")
        records = [json.loads(line) for line in jsonl.stdout.splitlines()]
        self.assertEqual(len(records), 4)
        self.assertEqual(records[-1]["summary"]["count"], 3)

    def test_end_codes_are_flagged_in_every_format(self):
        for volts, flag in (("6", "over range"), ("-6", "under range")):
            env = {"KELTO32_SIM_VOLTS": volts}
            text = run("read", "--count", "1", env=env).stdout.splitlines()[0]
            self.assertTrue(text.endswith("  " + flag), text)
            self.assertEqual(run("read", "--count", "1", "--format", "csv", env=env).stdout.split(",")[-1].strip(), flag)
            first = run("read", "--count", "1", "--format", "json", env=env).stdout.splitlines()[0]
            self.assertEqual(json.loads(first)["range"], flag)

    def test_png_sheet(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sheet.png")
            result = run("setup", "2a0", "--irq", "5", "--png", path, env={"DISPLAY": "", "WAYLAND_DISPLAY": ""})
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(path, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
            self.assertIn("Sheet written to " + path, result.stdout)


def coach(step, trim, keys="", *options):
    environment = dict(os.environ, KELTO32_BACKEND="sim", KELTO32_SIM_TRIM=trim)
    return subprocess.run([BINARY, "coach", str(step), "--format", "json", *options], input=keys,
                          capture_output=True, text=True, env=environment, timeout=60)


class Documented(unittest.TestCase):
    def test_every_json_field_is_in_the_manual_page(self):
        with open(MANPAGE) as f:
            page = f.read()
        section = page[page.index(".SH JSON"):page.index(".SH ENVIRONMENT")]
        documented = set(re.findall(r"\\fB(\w+)\\fR", section))

        def fields(value):
            if isinstance(value, dict):
                for key, inner in value.items():
                    if not key.isdigit() and not re.fullmatch(r"A\d", key):  # codes and switch names are data
                        yield key
                    yield from fields(inner)
            elif isinstance(value, list):
                for inner in value:
                    yield from fields(inner)

        seen = set()
        for args in (["setup", "3f8", "--irq", "4", "--format", "json"], ["check", "--convert", "--format", "json"],
                     ["scan", "--format", "json"], ["read", "--count", "2", "--format", "json"],
                     ["coach", "4", "--count", "60", "--format", "json"], ["coach", "1", "--format", "json"],
                     ["allow", "--list", "--format", "json"]):
            for line in run(*args).stdout.splitlines():
                seen |= set(fields(json.loads(line)))
        self.assertEqual(seen - documented, set())


class LostOutput(unittest.TestCase):
    def test_a_full_disk_ends_each_command_with_status_1_and_one_line(self):
        environment = dict(os.environ, KELTO32_BACKEND="sim", KELTO32_SIM_BASE="200")
        for args in (["read", "--count", "5"], ["read", "--count", "5", "--format", "csv"], ["setup", "300"],
                     ["check"], ["coach", "4", "--count", "60"]):
            with open("/dev/full", "w") as full:
                result = subprocess.run([BINARY, *args], stdout=full, stderr=subprocess.PIPE, text=True,
                                        env=environment, timeout=30)
            self.assertEqual(result.returncode, 1, args)
            self.assertRegex(result.stderr.splitlines()[-1], r"^rt16-4k: the output could not be written", args)


class Coach(unittest.TestCase):
    def test_an_untrimmed_pot_is_out_of_band_and_a_trimmed_one_in_band(self):
        off = coach(4, "RP2=-3", "", "--count", "60")
        self.assertEqual(off.returncode, 1, off.stderr)
        answer = json.loads(off.stdout)
        for field in ("step", "target_codes", "samples", "histogram", "upper_share", "mean_lsb", "sigma_lsb", "verdict"):
            self.assertIn(field, answer)
        self.assertEqual(answer["target_codes"], [0, 1])
        self.assertIn(answer["verdict"], ("low", "high"))
        # A wide window: an even flicker cannot stray out of 25 to 75 % by chance.
        on = json.loads(coach(4, "RP2=0", "", "--count", "200", "--window", "200").stdout)
        self.assertEqual(on["verdict"], "in band")
        self.assertEqual(on["samples"], 200)

    def test_piped_keys_turn_the_steps_pot(self):
        cases = [(4, "RP2=-3", "]]]"), (5, "RP1=+2", "[["), (6, "RP1=+1", "-----" "-----"), (4, "RP2=+0.7", "-------")]
        for step, trim, keys in cases:
            with self.subTest(step=step, trim=trim):
                result = coach(step, trim, keys, "--count", "300", "--window", "200")
                self.assertEqual(json.loads(result.stdout)["verdict"], "in band", result.stdout)
                self.assertEqual(result.returncode, 0)

    def test_multimeter_steps_show_their_instructions_only(self):
        result = run("coach", "3")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Step 3: Preamplifier Zero Input Offset Adjust - RP4", result.stdout)
        self.assertIn("x500 Unipolar (gain code 15", result.stdout)


class Record(unittest.TestCase):
    # Each step: Enter once the calibrator is set, the pot's keys, Enter to keep it as left.
    # RP2 up 3 LSB, RP1 down 2 LSB, midrange as it is.
    SCRIPT = "\n]]]\n" "\n[[\n" "\n\n"

    def record(self, folder, *options, keys=SCRIPT):
        environment = dict(os.environ, KELTO32_BACKEND="sim", KELTO32_SIM_TRIM="RP2=-3,RP1=+2")
        return subprocess.run([BINARY, "record", "--out", os.path.join(folder, "cal.json"), "--window", "200", *options],
                              input=keys, capture_output=True, text=True, env=environment, timeout=60)

    def test_a_scripted_session_leaves_every_step_in_band(self):
        with tempfile.TemporaryDirectory() as folder:
            result = self.record(folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            record = read_record(os.path.join(folder, "cal.json"))
            self.assertTrue(record["complete"])
            self.assertEqual([s["step"] for s in record["steps"]], [4, 5, 6])
            self.assertEqual([s["as_left"]["verdict"] for s in record["steps"]], ["in band"] * 3)
            self.assertEqual([s["as_found"]["verdict"] for s in record["steps"][:2]], ["low", "high"])
            # Step 5's as-found is taken at its own +4.9963 V, after its Enter: codes at the top.
            self.assertTrue(all(int(code) >= 4090 for code in record["steps"][1]["as_found"]["histogram"]),
                            record["steps"][1]["as_found"])
            self.assertIn("Set the calibrator to +4.9963 V as above, then press Enter", result.stdout)
            report = record["report"]
            self.assertIn("RT16-4K calibration record", report)
            self.assertNotIn("PARTIAL", report)
            self.assertEqual(report.count("as left:  in band"), 3)
            self.assertIn("Record written to " + os.path.join(folder, "cal.json"), result.stdout)

            # An existing record stays unless --force says otherwise.
            def text():
                with open(os.path.join(folder, "cal.json")) as f:
                    return f.read()
            before = text()
            again = self.record(folder)
            self.assertEqual(again.returncode, 2)
            self.assertIn("exists; use --force", again.stderr)
            self.assertEqual(text(), before)
            forced = self.record(folder, "--force")
            self.assertEqual(forced.returncode, 0, forced.stderr)
            self.assertEqual(sorted(os.listdir(folder)), ["cal.json", "cal.txt"])

    def test_nothing_is_measured_before_the_calibrator_is_set(self):
        with tempfile.TemporaryDirectory() as folder:
            waited = self.record(folder, keys="]]]")  # no Enter: the input ends at step 4's wait
            self.assertEqual(waited.returncode, 1)
            self.assertIn("Set the calibrator to -4.9988 V as above, then press Enter", waited.stdout)
            self.assertNotIn("As found", waited.stdout)
            self.assertIn("the input ended before Enter at step 4; no step was finished, no record written",
                          waited.stderr)
            self.assertEqual(os.listdir(folder), [])

    def test_a_session_that_ends_early_keeps_its_finished_steps_as_partial(self):
        with tempfile.TemporaryDirectory() as folder:
            for keys, why in (("\n]]]\n", "the input ended before Enter at step 5"),
                              ("\n]]]\nq", "q ended the session at step 5")):
                with self.subTest(keys=keys):
                    ended = self.record(folder, "--force", keys=keys)
                    self.assertEqual(ended.returncode, 1)
                    self.assertIn(why + "; the 1 finished step is kept in a partial record", ended.stderr)
                    with open(os.path.join(folder, "cal.json")) as f:
                        record = json.load(f)
                    self.assertFalse(record["complete"])
                    self.assertEqual([s["step"] for s in record["steps"]], [4])
                    with open(os.path.join(folder, "cal.txt")) as f:
                        self.assertIn("PARTIAL RECORD: " + why, f.read())

    def test_a_session_interrupted_in_its_first_step_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            for sig in (signal.SIGINT, signal.SIGKILL):
                with self.subTest(signal=sig):
                    environment = dict(os.environ, KELTO32_BACKEND="sim")
                    process = subprocess.Popen([BINARY, "record", "--out", os.path.join(folder, "cal.json")],
                                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                               text=True, env=environment)
                    process.stdin.write("\n")  # the calibrator is set; the stream stays open
                    process.stdin.flush()
                    seen = wait_for_line(process, "Turn RP2")
                    if not seen:
                        process.kill()
                        process.communicate()
                    # The signal must reach a session under way, not one that already ended.
                    self.assertTrue(seen, "record never reached step 4's \"Turn RP2\"")
                    self.assertIsNone(process.poll())
                    process.send_signal(sig)
                    process.communicate(timeout=10)
                    self.assertEqual(process.returncode, 1 if sig == signal.SIGINT else -signal.SIGKILL)
                    self.assertEqual(os.listdir(folder), [])


class Interrupt(unittest.TestCase):
    def test_ctrl_c_ends_a_read_with_its_summary(self):
        environment = dict(os.environ, KELTO32_BACKEND="sim")
        process = subprocess.Popen([BINARY, "read"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                   env=environment)
        # Wait for the first readings, then interrupt as Ctrl-C in a terminal does.
        first = process.stdout.readline()
        second = process.stdout.readline()
        process.send_signal(signal.SIGINT)
        rest, errors = process.communicate(timeout=10)
        self.assertEqual(process.returncode, 0, errors)
        self.assertIn("counts", first + second)
        summary = rest.splitlines()[-1]
        self.assertRegex(summary, r"^\d+ conversions: min ")
        self.assertGreaterEqual(int(summary.split()[0]), 2)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    MANPAGE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
