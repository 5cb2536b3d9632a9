#!/usr/bin/python3
"""Trains the tagger on generated documents (generate.py) against a vocabulary (vocab.py) with a
fixed seed on the CPU, and saves the weights and the settings export.py needs.

  train.py --data train.jsonl --vocab vocab.txt --out model.pt [--minutes M] [--steps N]
           [--resume earlier.pt --lr RATE]
"""

import argparse
import json
import random
import time

import torch

import tokens
from model import Tagger

IGNORE = -100


def examples(path, vocab, longest):
    """(ids, labels) per window of each document: [CLS] window [SEP], labels O-free at the ends."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            doc = json.loads(line)
            toks = tokens.tokenize(doc["text"], vocab, longest)
            labels = tokens.token_labels(toks, doc["spans"])
            for first in range(0, max(1, len(toks)), tokens.WINDOW):
                ids = [t for t, _, _ in toks[first:first + tokens.WINDOW]]
                if ids:
                    out.append(([tokens.CLS] + ids + [tokens.SEP],
                                [IGNORE] + labels[first:first + tokens.WINDOW] + [IGNORE]))
    return out


def batches(data, size, rng, unk_rate):
    """Batches of similar lengths, shuffled; a few character ids replaced by [UNK] so that the
    model copes with characters outside its vocabulary."""
    order = sorted(range(len(data)), key=lambda i: len(data[i][0]) + rng.random() * 8)
    groups = [order[i:i + size] for i in range(0, len(order), size)]
    rng.shuffle(groups)
    for group in groups:
        n = max(len(data[i][0]) for i in group)
        ids = torch.zeros(len(group), n, dtype=torch.long)
        mask = torch.zeros(len(group), n, dtype=torch.long)
        labels = torch.full((len(group), n), IGNORE, dtype=torch.long)
        for row, i in enumerate(group):
            seq, lab = data[i]
            seq = [tokens.UNK if 0 < k < len(seq) - 1 and rng.random() < unk_rate else t
                   for k, t in enumerate(seq)]
            ids[row, :len(seq)] = torch.tensor(seq)
            mask[row, :len(seq)] = 1
            labels[row, :len(lab)] = torch.tensor(lab)
        yield ids, mask, labels


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--vocab", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=20261218)
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--steps", type=int, default=0, help="stop after this many steps (0: none)")
    parser.add_argument("--batch", type=int, default=32)
    parser.add_argument("--threads", type=int, default=3)
    parser.add_argument("--width", type=int, default=128)
    parser.add_argument("--layers", type=int, default=2)
    parser.add_argument("--hidden", type=int, default=256)
    parser.add_argument("--local", type=int, default=5,
                        help="width of each layer's per-channel convolution (0: none)")
    parser.add_argument("--resume", help="weights of an earlier run to continue from")
    parser.add_argument("--lr", type=float, default=2e-3)
    args = parser.parse_args()

    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)
    rng = random.Random(args.seed)
    vocab, longest = tokens.load_vocab(args.vocab)
    data = examples(args.data, vocab, longest)
    config = {"vocab_size": len(vocab), "labels": len(tokens.LABELS), "width": args.width,
              "layers": args.layers, "heads": 4, "hidden": args.hidden,
              "local": args.local}
    if args.resume:
        saved = torch.load(args.resume)
        config = saved["config"]
    model = Tagger(config["vocab_size"], config["labels"], config["width"], config["layers"],
                   config["heads"], config["hidden"], local=config.get("local", 0))
    if args.resume:
        model.load_state_dict(saved["state"])
    optimiser = torch.optim.AdamW(model.parameters(), lr=args.lr, weight_decay=0.01)
    # The learning rate warms up over 200 steps, then decays linearly to a tenth by the deadline.
    deadline = time.time() + args.minutes * 60
    start, step, epoch = time.time(), 0, 0
    loss_fn = torch.nn.CrossEntropyLoss(ignore_index=IGNORE)
    print(f"{len(data)} windows, vocab {len(vocab)}, {sum(p.numel() for p in model.parameters())} "
          "parameters", flush=True)
    done = False
    while not done:
        epoch += 1
        for ids, mask, labels in batches(data, args.batch, rng, 0.01):
            progress = (time.time() - start) / (deadline - start)
            if args.steps:
                progress = max(progress, step / args.steps)
            scale = min(1.0, (step + 1) / 200) * max(0.1, 1.0 - progress)
            for group in optimiser.param_groups:
                group["lr"] = args.lr * scale
            model.train()
            logits = model(ids, mask, torch.zeros_like(ids))
            loss = loss_fn(logits.reshape(-1, logits.shape[-1]), labels.reshape(-1))
            optimiser.zero_grad()
            loss.backward()
            torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
            optimiser.step()
            step += 1
            if step % 50 == 0:
                print(f"epoch {epoch} step {step} loss {loss.item():.4f} "
                      f"{time.time() - start:.0f}s", flush=True)
            if time.time() > deadline or (args.steps and step >= args.steps):
                done = True
                break
    torch.save({"config": config, "state": model.state_dict()}, args.out)
    print(f"saved after {step} steps, {epoch} epochs, {time.time() - start:.0f}s", flush=True)


if __name__ == "__main__":
    main()
