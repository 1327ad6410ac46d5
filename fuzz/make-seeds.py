#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small, well-formed examples of what each target reads, so that
the fuzzer starts from the message set instead of from nothing. Rerun after a
change of the message set; the files are kept in the repository."""

import os
import random
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
FRAME = [0xF0, 0x00, 0x20, 0x54, 0x21, 0x00]


def framed(*body):
    return bytes(FRAME + list(body) + [0xF7])


def with_checksum(head, data, base, sum_from):
    """Frame, head and data, then the checksum over the bytes from sum_from on."""
    m = FRAME + list(head) + list(data)
    m.append((base + sum(m[sum_from:])) & 0x7F)
    m.append(0xF7)
    return bytes(m)


def patch(bank, number):
    p = [(bank * 37 + number * 5 + k) & 0x7F for k in range(188)]
    p[2], p[3] = bank, number
    name = f"{'ABCD'[bank]}-{number + 1:03d}".ljust(10)
    p[178:188] = [ord(c) for c in name]
    return p


def device_replies():
    curve = [(255 - j) // 2 for j in range(256)]
    name = [ord(c) for c in "Pads"] + [0] * 10
    return {
        "version": framed(0x00, 0x00, 0x01, 0x09, 0x00, 0x03, 0x00, 0x02),
        "serial": framed(0x74, 0x01, 0x60, 0x01, 0x22, 0x33, 0x44, 0x55, 0x66),
        "global": with_checksum([0x02, 0x00, 0x00, 0x00], [v for k in range(25) for v in ((k >> 7) & 0x7F, (k * 3 + 1) & 0x7F)], 2, 10),
        "midicc": with_checksum([0x02, 0x00, 0x16, 0x00], range(20, 36), 0x18, 10),
        "macro": with_checksum([0x02, 0x00, 0x12], [(k * 7 + 2) & 0x7F for k in range(64)], 0x14, 9),
        "curve2": with_checksum([0x02, 0x00, 0x14, 0x02], curve, 0x16 + 2, 10),
        "category1": with_checksum([0x02, 0x00, 0x15, 0x01], name + [0, 5, 1, 7, 3, 127, 0x7F, 0x7F], 0x17 + 1, 10),
        "category-unnamed": with_checksum([0x02, 0x00, 0x15, 0x04], [0, 0], 0x17 + 4, 10),
        "patch": with_checksum([0x02, 0x00, 0x01, 0x00], patch(1, 64), 3, 10),
        "patch-saved": with_checksum([0x06, 0x00, 0x00, 0x00], patch(3, 127), 7, 10),
        "key-record": framed(0x02, 0x16, 0x00, 0x28, 0x04, 0x22, 0x7C, 0x28, 0x00),
        "hardware-value": framed(0x02, 0x16, 0x00, 0x03, 0x01, 0x02, 0x00),
        "param": framed(0x02, 0x09, 0x01, 0x2C, 0x00, 0x40, 0x00),
        "key-level": framed(0x02, 0x18, 0x00, 0x3C, 0x05, 0x00, 0x00),
        "ack-patch": framed(0x7E, 0x00, 0x01),
        "ack-short": framed(0x7E, 0x01),
        "nak-category": framed(0x7F, 0x00, 0x15),
        "level": framed(0x7E, 0x17, 0x00, 0x40),
        "keep-alive": framed(0x77, 0x00),
    }


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    replies = device_replies()
    # The firmware loaders' replies: READY and SUM of 12 bytes, a chunk
    # acknowledgement, a flash step and a read-back of one group and a byte.
    loader = {
        "loader-ready": bytes([0xF0, 0x00, 0x20, 0x54, 0x7B, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7]),
        "loader-sum": bytes([0xF0, 0x00, 0x20, 0x54, 0x7B, 0x00, 0x09, 0x7F, 0x01, 0x12, 0x00, 0xF7]),
        "loader-ack": bytes([0xF0, 0x00, 0x20, 0x54, 0x7B, 0x01, 0x07, 0x00, 0xF7]),
        "loader-step": bytes([0xF0, 0x00, 0x20, 0x54, 0x7D, 0x00, 0x00, 0xF7]),
        "loader-data": bytes([0xF0, 0x00, 0x20, 0x54, 0x7D, 0x01, 0x00]
                             + [0x7F] * 8 + [0x00, 0x01, 0xF7]),
    }
    write("sysex_readers", {**replies, **loader})

    channel = {
        "note-on": bytes([0x91, 60, 100]),
        "note-off-as-on": bytes([0x90, 60, 0]),
        "controller": bytes([0xB3, 7, 64]),
        "program": bytes([0xC0, 5]),
        "bend": bytes([0xE0, 0x12, 0x40]),
        "clock": bytes([0xF8]),
    }
    write("midi_input_filter", {**channel, "patch": replies["patch"], "version": replies["version"],
                                "loader": loader["loader-ready"], "loader-data": loader["loader-data"]})

    # The builders' target reads its choice and arguments through
    # FuzzedDataProvider, which takes numbers from the end of the input.
    rng = random.Random(13)
    write("sysex_builders", {f"group{g}": bytes(rng.randrange(256) for _ in range(1400)) + bytes([g])
                             for g in range(5)})

    # The main component's scripts: steps chosen from the end, message bytes
    # taken from the front (the device's own replies, for a start).
    scripts = {}
    for i, (name, reply) in enumerate(sorted(replies.items())[:8]):
        steps = bytes(rng.randrange(256) for _ in range(48))
        scripts[f"script-{name}"] = reply + steps
    for name, reply in sorted(loader.items()):
        steps = bytes(rng.randrange(256) for _ in range(48))
        scripts[f"script-{name}"] = reply + steps
    write("device_replies", scripts)

    # The update's scripts: the row, the loader's port and piece size first
    # (from the end), then steps; the bytes of made-up replies from the front.
    # A first byte 0xFF starts where firmware 2 stands, written without
    # faults, at a late point read from the end after the row, port, piece
    # and READY: around the skipped sector (block 155) and in the read-back.
    # The target gets there from a bench it keeps when it starts, so these
    # are mutated like the others. Their own random source keeps the other
    # targets' seeds as they were.
    late_rng = random.Random(828)
    late = {
        "late-skipped-sector": [5, 0, 1, 0, 1, 0],     # position, where, READY, piece, port, row 0xE0000
        "late-read-back": [0x40, 0x12, 0x0A, 2, 1, 1, 1],  # position (3 bytes), where, READY, piece, row 0xE8000
    }
    updates = {f"update-{k}": bytes(rng.randrange(256) for _ in range(700)) + bytes([k % 5]) for k in range(10)}
    updates.update({name: bytes([0xFF]) + bytes(late_rng.randrange(256) for _ in range(400)) + bytes(tail)
                    for name, tail in late.items()})
    write("update_sequence", updates)

    # A row of the size table and the bytes changed in its container.
    write("update_container", {f"row-{k}": bytes(rng.randrange(256) for _ in range(120)) + bytes([k])
                               for k in range(10)})


if __name__ == "__main__":
    main()
