// Starts the asset-server test tool (path in TOLVAN_ASSET_SERVER) on a free loopback
// port, which it picks itself and names in the one line it prints once it listens.
import { spawn } from 'node:child_process';
import { once } from 'node:events';

export async function startAssetServer(program = process.env.TOLVAN_ASSET_SERVER) {
    if (!program) {
        throw new Error('TOLVAN_ASSET_SERVER names no asset-server program');
    }
    const child = spawn(program, ['0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    // A test process that ends without stopping it must not leave it holding the
    // test runner's output open.
    const killOnExit = () => child.kill('SIGTERM');
    process.on('exit', killOnExit);
    const origin = await new Promise((resolve, reject) => {
        let output = '';
        child.stdout.on('data', (data) => {
            output += data;
            const line = output.match(/^(.*)\n/);
            if (line) {
                const address = line[1].match(/http:\/\/127\.0\.0\.1:(\d+)\//);
                if (address) {
                    resolve(`http://127.0.0.1:${address[1]}`);
                } else {
                    reject(new Error(`asset-server said "${line[1]}", not where it listens`));
                }
            }
        });
        child.on('error', reject);
        child.on('exit', (code, signal) => reject(new Error(`asset-server ended (status ${code}, signal ${signal})`)));
    });
    return {
        origin,
        async stop() {
            process.off('exit', killOnExit);
            if (child.exitCode === null && child.signalCode === null) {
                child.kill('SIGTERM');
                await once(child, 'exit');
            }
        },
    };
}
