"""Reads both channels of an InfiniiVision-style oscilloscope with the queries of Oscilab's
channel reader, through the public VISA client (pyvisa and its pure-Python backend), and prints
the seconds each repetition took and the bytes of data it read.

usage: pyvisa_acquisition.py RESOURCE REPEATS
"""
import sys
import time

import pyvisa


SETUP = [":STOP", ":WAV:POIN:MODE MAX", ":WAV:POIN MAX", ":WAV:FORM WORD", ":WAV:BYT LSBF"]


def acquire(scope):
    total = 0
    for channel in (1, 2):
        scope.write(":WAV:SOUR CHAN%d" % channel)
        scope.query(":WAV:POIN?")
        scope.query("WAV:PRE?")
        # The block reader reads the announced length, line feeds in the data included.
        words = scope.query_binary_values(":WAV:DATA?", datatype="H", is_big_endian=False)
        total += 2 * len(words)
    return total


def main():
    resource, repeats = sys.argv[1], int(sys.argv[2])
    manager = pyvisa.ResourceManager("@py")
    scope = manager.open_resource(resource)
    scope.read_termination = "\n"
    scope.write_termination = "\n"
    scope.timeout = 5000
    for command in SETUP:
        scope.write(command)
    acquire(scope)  # warm-up
    for _ in range(repeats):
        start = time.perf_counter()
        size = acquire(scope)
        print("%.6f %d" % (time.perf_counter() - start, size), flush=True)
    scope.close()


main()
