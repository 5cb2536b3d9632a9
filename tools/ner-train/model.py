"""The network: a small transformer encoder over word-piece ids. Token and segment embeddings, a
width-3 convolution that gives every token its neighbours (the encoder has no position
embeddings, so any window length up to the engine's works alike), pre-norm layers of
self-attention, each after a per-channel convolution over its `local` neighbours (attention alone
cannot tell near from far, and a name's end depends on where it began), and a linear layer to one
logit per label. Built from plain operations so that the ONNX export stays simple."""

import math

import torch
from torch import nn


class Layer(nn.Module):
    def __init__(self, width, heads, hidden, dropout, local=0):
        super().__init__()
        self.heads = heads
        self.single = False  # set for export: one text per run, shapes without Shape operators
        self.local = None
        if local:
            self.norm0 = nn.LayerNorm(width)
            self.local = nn.Conv1d(width, width, local, padding=local // 2, groups=width)
        self.norm1 = nn.LayerNorm(width)
        self.qkv = nn.Linear(width, 3 * width)
        self.proj = nn.Linear(width, width)
        self.norm2 = nn.LayerNorm(width)
        self.ff1 = nn.Linear(width, hidden)
        self.ff2 = nn.Linear(hidden, width)
        self.drop = nn.Dropout(dropout)

    def forward(self, x, bias, keep):
        if self.local is not None:
            # Padding is zeroed first, so that a batch's padded rows see what a lone text sees.
            near = self.local((self.norm0(x) * keep).transpose(1, 2)).transpose(1, 2)
            x = x + self.drop(nn.functional.gelu(near))
        w = self.proj.in_features
        h = self.heads
        b, n = (1, -1) if self.single else x.shape[:2]
        q, k, v = self.qkv(self.norm1(x)).reshape(b, n, 3, h, w // h).permute(2, 0, 3, 1, 4)
        scores = torch.matmul(q * (1.0 / math.sqrt(w // h)), k.transpose(-1, -2)) + bias
        attended = torch.matmul(torch.softmax(scores, dim=-1), v)
        x = x + self.drop(self.proj(attended.transpose(1, 2).reshape(b, n, w)))
        return x + self.drop(self.ff2(nn.functional.gelu(self.ff1(self.norm2(x)))))


class Tagger(nn.Module):
    def __init__(self, vocab_size, labels, width=128, layers=3, heads=4, hidden=384, dropout=0.1,
                 local=0):
        super().__init__()
        self.embed = nn.Embedding(vocab_size, width)
        self.segment = nn.Embedding(2, width)
        self.conv = nn.Conv1d(width, width, 3, padding=1)
        self.layers = nn.ModuleList(Layer(width, heads, hidden, dropout, local) for _ in range(layers))
        self.norm = nn.LayerNorm(width)
        self.out = nn.Linear(width, labels)
        self.drop = nn.Dropout(dropout)

    def forward(self, input_ids, attention_mask, token_type_ids):
        mask = attention_mask.to(torch.float32)
        x = self.embed(input_ids) + self.segment(token_type_ids)
        keep = mask.unsqueeze(-1)
        x = x * keep
        x = x + nn.functional.gelu(self.conv(x.transpose(1, 2)).transpose(1, 2))
        x = self.drop(x)
        bias = ((1.0 - mask) * -10000.0).unsqueeze(1).unsqueeze(1)
        for layer in self.layers:
            x = layer(x, bias, keep)
        return self.out(self.norm(x))
