#!/usr/bin/env python3
"""rt16-4k run as a process on the simulated card: exit statuses, JSON parsed back, csv
lines, Ctrl-C ending a read with its summary, a printable sheet.

    cli_process.py <path of rt16-4k>
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None


def run(*args, env=None, timeout=30):
    environment = dict(os.environ, KELTO32_BACKEND="sim", KELTO32_SIM_BASE="200")
    environment.update(env or {})
    return subprocess.run([BINARY, *args], capture_output=True, text=True, env=environment, timeout=timeout)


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
        self.assertTrue(all(c["source"] in ("/proc/ioports", "classic") for c in ports))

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
            time_s, counts, volts = line.split(",")
            float(time_s), int(counts), float(volts)
        self.assertIn("5 conversions", csv.stderr)
        jsonl = run("read", "--count", "3", "--rate", "100", "--format", "json")
        records = [json.loads(line) for line in jsonl.stdout.splitlines()]
        self.assertEqual(len(records), 4)
        self.assertEqual(records[-1]["summary"]["count"], 3)

    def test_png_sheet(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sheet.png")
            result = run("setup", "2a0", "--irq", "5", "--png", path, env={"DISPLAY": "", "WAYLAND_DISPLAY": ""})
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(path, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
            self.assertIn("Sheet written to " + path, result.stdout)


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
    unittest.main(verbosity=2)
