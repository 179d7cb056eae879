"""Talks to tools/simserver with pyvisa (pyvisa-py backend), a VISA client written
independently of this project, and checks that every answer carries the same bytes as the
same instrument model answering in-process (simserver --local).

usage: pyvisa_client.py <path of simserver>
"""
import re
import subprocess
import sys

import pyvisa

BENCH = "dsox2002a,rc-lowpass,noise=10m,seed=3"
SETUP = [
    ":WGEN:FREQ 2.000E+3",
    ":WGEN:VOLT 2.000",
    ":WGEN:OUTP 1",
    ":TIM:SCAL 2.000E-4",
    ":CHAN1:SCAL 5.000E-1",
    ":CHAN2:SCAL 2.000E-1",
    ":DIG",
    ":WAV:FORM WORD",
    ":WAV:BYT LSBF",
]
QUERIES = [
    "*IDN?",
    ":WAV:PRE?",
    ":WAV:POIN?",
    ":MEAS:FREQ? CHAN1",
    ":MEAS:VRMS? AC,CHAN2",
    ":MEAS:PHAS? CHAN1,CHAN2",
]
BLOCK_QUERIES = [":WAV:DATA?"]


def local_answers(server):
    lines = SETUP + QUERIES + BLOCK_QUERIES
    out = subprocess.run([server, "--local", "--bench=" + BENCH], input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout.split("\n")
    answers = [bytes.fromhex(h) for h in out[:len(lines)]]
    assert all(a == b"" for a in answers[:len(SETUP)]), "commands must not answer"
    return answers[len(SETUP):]


def main():
    server = sys.argv[1]
    expected = local_answers(server)
    proc = subprocess.Popen([server, "--port=0", "--bench=" + BENCH], stdout=subprocess.PIPE,
                            text=True)
    try:
        banner = proc.stdout.readline()
        port = re.search(r"TCPIP0::127\.0\.0\.1::(\d+)::SOCKET", banner).group(1)
        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource("TCPIP0::127.0.0.1::%s::SOCKET" % port, read_termination="\n",
                                write_termination="\n", encoding="latin-1", timeout=5000)
        for command in SETUP:
            inst.write(command)
        got = []
        for q in QUERIES:
            got.append(inst.query(q).encode("latin-1") + b"\n")
        for q in BLOCK_QUERIES:
            data = inst.query_binary_values(q, datatype="B", container=bytes, header_fmt="ieee",
                                            expect_termination=True)
            got.append(b"#8%08d" % len(data) + data + b"\n")
        inst.close()
        rm.close()
    finally:
        proc.terminate()
        proc.wait(timeout=10)
    failures = 0
    for q, want, have in zip(QUERIES + BLOCK_QUERIES, expected, got):
        if want != have:
            failures += 1
            print("MISMATCH %s: in-process %r... socket %r..." % (q, want[:60], have[:60]))
        else:
            print("same bytes for %s (%d bytes)" % (q, len(want)))
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
