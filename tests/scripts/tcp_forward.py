"""Forwards every TCP connection made to one loopback port to another, until killed.

Usage: tcp_forward.py LISTEN_PORT TARGET_PORT
Listens on 127.0.0.1:LISTEN_PORT, prints "listening" on a line of its own once it
accepts connections, and joins each connection to 127.0.0.1:TARGET_PORT. It stands for
a server at the address a program uses when nothing has told it another one.
"""
import asyncio
import sys


async def pipe(reader, writer):
    try:
        while data := await reader.read(64 * 1024):
            writer.write(data)
            await writer.drain()
    except ConnectionError:
        pass
    finally:
        writer.close()


async def main():
    listen_port, target_port = (int(arg) for arg in sys.argv[1:3])

    async def join(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(pipe(client_reader, server_writer), pipe(server_reader, client_writer))

    server = await asyncio.start_server(join, "127.0.0.1", listen_port)
    print("listening", flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
