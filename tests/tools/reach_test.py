#!/usr/bin/env python3
"""The reach report's reading of symbols and counters, and its table."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "coverage"))
import reach  # noqa: E402


class FunctionName(unittest.TestCase):
    def test_names(self):
        cases = [
            ("plain", "game::actor::actor_spawn(guest::Guest&, int)", "game::actor::actor_spawn"),
            ("no parameters", "main", "main"),
            ("unnamed namespace", "game::math::(anonymous namespace)::empty_routine(guest::Guest&)",
             "game::math::(anonymous namespace)::empty_routine"),
            ("template with result type", "int game::sound::pick<3>(guest::Guest&, unsigned int)",
             "game::sound::pick<3>"),
            ("function pointer parameter", "game::kernel::run(void (*)(int), int)", "game::kernel::run"),
        ]
        for name, demangled, want in cases:
            self.assertEqual(reach.function_name(demangled), want, name)

    def test_body_keys(self):
        entry = "void guest::abi::entry<&game::actor::actor_spawn>(unsigned char*, recomp_context*)"
        self.assertEqual(reach.body_key("_ZN5guest3abi5entryIXadL_Z1fEEEvPhP14recomp_context", entry),
                         ("name", "game::actor::actor_spawn"))
        nested = "void guest::abi::entry<&game::sound::pick<3> >(unsigned char*, recomp_context*)"
        self.assertEqual(reach.body_key("_Zx", nested), ("name", "game::sound::pick<3>"))
        hook = "game::os::os_wrapper(unsigned char*, recomp_context*)"
        self.assertEqual(reach.body_key("_ZN4game2os10os_wrapperEPhP14recomp_context", hook),
                         ("symbol", "_ZN4game2os10os_wrapperEPhP14recomp_context"))


class BodyKeys(unittest.TestCase):
    def test_shared_bodies(self):
        # Offsets: each row's registered function, then the one its lookup holds.
        rows = [
            ("0x00200000", "spawn", "routine", "game/actor/spawn.cpp", 10, 0x100, 0x100),
            ("0x00200010", "close_a", "routine", "game/frontend/cb.cpp", 5, 0x200, 0x900),
            ("0x00200020", "close_b", "routine", "game/frontend/cb.cpp", 6, 0x200, 0x910),
            ("0x00200030", "same_a", "routine", "game/frontend/cb.cpp", 7, 0x300, 0x300),
            ("0x00200040", "same_b", "routine", "game/frontend/cb.cpp", 8, 0x300, 0x300),
            ("0x002A0000", "func_002A0000", "routine", "game/math/stubs.cpp", 40, 0x400, 0x920),
            ("0x002A0010", "func_002A0010", "routine", "game/math/stubs.cpp", 40, 0x400, 0x930),
            ("0x002A0020", "model_noop", "routine", "game/math/stubs.cpp", 20, 0x500, 0x500),
        ]
        at = {0x100: ["_E1"], 0x200: ["_E2"], 0x300: ["_E3"], 0x400: ["_E4"], 0x500: ["_E5"],
              0x900: ["_F0"], 0x910: ["_F1"], 0x920: ["_F2"], 0x930: ["_F3"]}
        plain = {"_E1": "void guest::abi::entry<&game::actor::spawn>(unsigned char*, recomp_context*)",
                 "_E2": "void guest::abi::entry<&game::frontend::close>(unsigned char*, recomp_context*)",
                 "_E3": "void guest::abi::entry<&game::frontend::same>(unsigned char*, recomp_context*)",
                 "_E4": "void guest::abi::entry<&game::math::empty>(unsigned char*, recomp_context*)",
                 "_E5": "void guest::abi::entry<&game::math::model_noop>(unsigned char*, recomp_context*)"}
        real = reach.demangle
        reach.demangle = lambda names: {n: plain.get(n, n) for n in names}
        try:
            keys = reach.body_keys(rows, at)
        finally:
            reach.demangle = real
        self.assertEqual(keys, [
            ([("name", "game::actor::spawn")], None),
            ([("symbol", "_F0")], None),
            ([("symbol", "_F1")], None),
            ([("name", "game::frontend::same")], "one body for several addresses"),
            ([("name", "game::frontend::same")], "one body for several addresses"),
            ([("symbol", "_F2")], "console-OS stubs"),
            ([("symbol", "_F3")], "console-OS stubs"),
            ([("name", "game::math::model_noop")], None),
        ])

    def test_template_instance_cast(self):
        cast = ("void guest::abi::entry<&(int game::frontend::(anonymous namespace)::open_sub<4279320u>"
                "(guest::Guest&, unsigned int))>(unsigned char*, recomp_context*)")
        self.assertEqual(reach.body_key("_Zx", cast),
                         ("name", "game::frontend::(anonymous namespace)::open_sub<4279320u>"))
        self.assertEqual(reach.function_name("int game::frontend::(anonymous namespace)::open_sub<4279320u>"
                                             "(guest::Guest&, unsigned int)"),
                         "game::frontend::(anonymous namespace)::open_sub<4279320u>")


class Report(unittest.TestCase):
    def test_table_aside_and_unreached(self):
        rows = [
            ("0x00200000", "actor_spawn", "routine", "game/actor/spawn.cpp", 10, 0x100, 0x100),
            ("0x00200010", "actor_free", "routine", "game/actor/spawn.cpp", 20, 0x200, 0x200),
            ("0x00300000", "stub_a", "routine", "game/math/stubs.cpp", 5, 0x300, 0x310),
            ("0x00300010", "stub_b", "routine", "game/math/stubs.cpp", 5, 0x300, 0x320),
            ("0x00300020", "sqrt_f", "routine", "game/math/sqrt.cpp", 7, 0x400, 0x400),
            ("0x00400000", "os_entry", "wrapper", "src/tf_os/entry.cpp", 9, 0x500, 0x500),
            ("0x00400010", "lost", "routine", "game/actor/spawn.cpp", 30, 0, 0),
        ]
        keys = [
            ([("name", "game::actor::actor_spawn")], None),
            ([("name", "game::actor::actor_free")], None),
            ([("symbol", "_F1")], "console-OS stubs"),
            ([("symbol", "_F2")], "console-OS stubs"),
            ([("name", "game::math::sqrt_f")], None),
            ([("symbol", "_ZN2tf8os_entryEv")], None),
            ([], None),
        ]
        counts = {
            ("name", "game::actor::actor_spawn"): 3,
            ("name", "game::actor::actor_free"): 0,
            ("symbol", "_F1"): 9,
            ("symbol", "_ZN2tf8os_entryEv"): 1,
        }
        out = io.StringIO()
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "unreached.txt")
            reach.report(rows, keys, counts, path, out)
            with open(path) as f:
                unreached = f.read().splitlines()
        lines = out.getvalue().splitlines()
        table = {l.split()[0]: l.split()[1:4] for l in lines if l.split() and l.split()[0] in ("actor", "math", "src/tf_os")}
        self.assertEqual(table["actor"], ["1", "3", "33.3"], "a routine without a symbol counts as not run")
        self.assertEqual(table["math"], ["0", "1", "0.0"], "the two sharing one body are aside")
        self.assertEqual(table["src/tf_os"], ["1", "1", "100.0"])
        self.assertIn("2 console-OS stubs (1 run)", next(l for l in lines if l.startswith("math")))
        self.assertEqual(unreached, [
            "0x00200010 actor_free game/actor/spawn.cpp:20",
            "0x00400010 lost game/actor/spawn.cpp:30",
            "0x00300020 sqrt_f game/math/sqrt.cpp:7",
        ])
        self.assertEqual(lines[-1], "reach: 2 of 5 registered routines (40.0 %)")
        self.assertIn([l for l in lines if l.startswith("folder")][0].split()[:3], [["folder", "run", "registered"]])
        self.assertTrue(lines.index(next(l for l in lines if l.startswith("actor"))) <
                        lines.index(next(l for l in lines if l.startswith("src/tf_os"))), "src/ folders come last")


class Document(unittest.TestCase):
    def test_reasons_are_kept_reached_lines_go_new_ones_ask(self):
        with tempfile.TemporaryDirectory() as d:
            doc = os.path.join(d, "UNREACHED.md")
            unreached = os.path.join(d, "unreached.txt")
            with open(doc, "w") as f:
                f.write("# old head\n\n## actor (2)\n\n"
                        "- `0x00200010` actor_free (game/actor/spawn.cpp:20): no caller in the game\n"
                        "- `0x00200020` actor_gone (game/actor/spawn.cpp:25): reached since\n")
            with open(unreached, "w") as f:
                f.write("0x00200010 actor_free game/actor/spawn.cpp:21\n"
                        "0x00400000 os_new src/tf_os/entry.cpp:9\n"
                        "0x00300000 sqrt_f game/math/sqrt.cpp:7\n")
            with contextlib.redirect_stdout(io.StringIO()) as said:
                reach.write_document(doc, unreached)
            with open(doc) as f:
                text = f.read()
        self.assertTrue(text.startswith(reach.DOC_HEAD))
        self.assertIn("- `0x00200010` actor_free (game/actor/spawn.cpp:21): no caller in the game\n", text,
                      "the reason kept, the line moved with its registration")
        self.assertNotIn("actor_gone", text)
        self.assertIn("- `0x00300000` sqrt_f (game/math/sqrt.cpp:7): not known yet\n", text)
        self.assertLess(text.index("## math (1)"), text.index("## src/tf_os (1)"))
        self.assertIn("names 3 routines, 2 of them without a reason yet", said.getvalue())


if __name__ == "__main__":
    unittest.main()
